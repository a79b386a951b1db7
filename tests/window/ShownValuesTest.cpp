// Columns and cells that show their values: number columns as wide as their longest value among
// all rows, a cut text whole in its tip, a memo's text beginning in its tip, and the listing of
// pending changes with line breaks marked on one line; Update then writes what was shown.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/PendingChangesDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace lirko {
namespace {

enum ValueColumn { kValueId, kValueNimi, kValuePalkka, kValueMaara, kValueMuistio };

// Sixty rows: the longest numbers come far below the first rows a column is fitted to.
std::vector<std::string> manyRows() {
    std::vector<std::string> table = {
        "create table LIR (ID integer not null primary key, NIMI varchar(40), "
        "PALKKA numeric(18,2), MAARA double precision, MUISTIO blob sub_type text)",
    };
    for (int id = 1; id <= 60; ++id)
        table.push_back("insert into LIR values (" + std::to_string(id) + ", 'Rivi " +
                        std::to_string(id) + "', 10.50, 1.5, 'Muistio " + std::to_string(id) +
                        "')");
    table.push_back("update LIR set PALKKA = -1234567890123.25, MAARA = 0.1 + 0.2 where ID = 58");
    table.push_back("update LIR set MUISTIO = 'Ensimmäinen rivi' || ascii_char(10) || "
                    "lpad('', 300, 'x') where ID = 2");
    return table;
}

class ShownValuesTest : public test::ShownWindowFixture {
public:
    QModelIndex cell(int row, int column) const { return grid().model()->index(row, column); }
    // The widest text of a column among all its rows.
    int widestText(int column) const {
        int widest = 0;
        for (int row = 0; row < grid().model()->rowCount(); ++row)
            widest = std::max(widest, grid().fontMetrics().horizontalAdvance(
                                          cell(row, column).data().toString()));
        return widest;
    }
    // The tip a pointer resting on the cell shows; empty for none.
    QString tipOf(int row, int column) const {
        QToolTip::hideText();
        grid().scrollTo(cell(row, column));
        const QPoint at = grid().visualRect(cell(row, column)).center();
        QHelpEvent event(QEvent::ToolTip, at, grid().viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid().viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(ShownValuesTest, ANumberColumnHoldsItsLongestValueAmongAllRows) {
    test::TestDatabase db(manyRows());
    startShown(db);
    QHeaderView* header = grid().horizontalHeader();
    for (const int column : {kValueId, kValuePalkka, kValueMaara}) {
        SCOPED_TRACE(column);
        EXPECT_GT(header->sectionSize(column), widestText(column)); // the cell's margins too
    }
    EXPECT_EQ(cell(57, kValuePalkka).data().toString(), QStringLiteral("-1234567890123.25"));

    // A longer number typed and posted widens its column.
    const int before = header->sectionSize(kValueMaara);
    cds().setRecNo(3);
    cds().edit();
    cds().field(kValueMaara).setText(QStringLiteral("-1.2345678901234567e-200"));
    cds().post();
    EXPECT_GT(header->sectionSize(kValueMaara), before);
    EXPECT_GT(header->sectionSize(kValueMaara), widestText(kValueMaara));
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.queryText("select iif(MAARA = -1.2345678901234567e-200, 'same', 'diff') from "
                           "LIR where ID = 3"),
              "same");
}

TEST_F(ShownValuesTest, ACutTextAndAMemoShowTheirTextInTheTip) {
    test::TestDatabase db(manyRows());
    startShown(db);
    QHeaderView* header = grid().horizontalHeader();
    // A text the column shows whole has no tip; cut, it shows whole in the tip.
    EXPECT_EQ(tipOf(0, kValueNimi), QString());
    header->resizeSection(kValueNimi, 20);
    EXPECT_EQ(tipOf(0, kValueNimi), QStringLiteral("Rivi 1"));
    // A memo keeps its look; its tip shows how its text begins.
    EXPECT_EQ(cell(1, kValueMuistio).data().toString(), QStringLiteral("(MEMO)"));
    const QString tip = tipOf(1, kValueMuistio);
    EXPECT_TRUE(tip.startsWith(QString::fromUtf8("Ensimmäinen rivi\nxxx"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QString::fromUtf8("…")));
    EXPECT_LT(tip.size(), 300);
    EXPECT_EQ(tipOf(0, kValueMuistio), QStringLiteral("Muistio 1"));
}

TEST_F(ShownValuesTest, ThePendingChangesListLineBreaksAsMarksOnOneLine) {
    test::TestDatabase db(manyRows());
    startShown(db);
    cds().setRecNo(1);
    cds().edit();
    cds().field(kValueNimi).setText(QStringLiteral("Kaksi\r\nriviä\nja\rloppu"));
    cds().post();
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dialog = form->findChild<PendingChangesDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString listing = dialog->listing();
    EXPECT_TRUE(listing.startsWith(
        QString::fromUtf8("1. Modified row\n   NIMI: 'Rivi 1' -> 'Kaksi␍␊riviä␊ja␍loppu'\n")))
        << listing.toStdString();
    EXPECT_TRUE(
        listing.contains(QString::fromUtf8("Parameters: 'Kaksi␍␊riviä␊ja␍loppu', 1, 'Rivi 1', ")))
        << listing.toStdString();
    dialog->close();
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.queryText("select replace(replace(NIMI, ascii_char(13), '<CR>'), ascii_char(10), "
                           "'<LF>') from LIR where ID = 1"),
              "Kaksi<CR><LF>riviä<LF>ja<CR>loppu");
}

} // namespace
} // namespace lirko
