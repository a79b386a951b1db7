// Values typed into the window's grid that the row holds already, as the database stores them:
// no tint, no question at "&Hae" or at close, nothing sent by "&Update", no undo step.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/CloseQuestion.h"
#include "data/dataset/ClientDataSet.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// The window's LIR, with a trigger that counts the rows every UPDATE reaches.
std::vector<std::string> countedLir() {
    std::vector<std::string> setup = test::kWindowLirTable;
    setup.push_back("create generator G_UPDATES");
    setup.push_back("create trigger LIR_UPDATED for LIR before update as declare n double "
                    "precision; begin n = gen_id(G_UPDATES, 1); end");
    return setup;
}

class UnchangedEditTest : public test::WindowFixture {
protected:
    int closeQuestions = 0;

    void SetUp() override {
        WindowFixture::SetUp();
        setCloseQuestionHook([this](const snapshot::ExitPending&) {
            ++closeQuestions;
            return CloseChoice{CloseAnswer::Cancel, snapshot::WriteBack::AsBefore};
        });
    }
    void TearDown() override {
        setCloseQuestionHook({});
        WindowFixture::TearDown();
    }

    // F2 on the cell, its text replaced by what is typed key by key (non-ASCII too).
    static void typeIntoCell(DBGrid& grid, int row, int column, const QString& text) {
        grid.setCurrentIndex(grid.model()->index(row, column));
        QTest::keyClick(&grid, Qt::Key_F2);
        ASSERT_NE(grid.cellEditor(), nullptr);
        grid.cellEditor()->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
            QApplication::sendEvent(grid.cellEditor(), &press);
        }
    }
    static bool tinted(const DBGrid& grid, int row) {
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            if (grid.model()->index(row, column).data(Qt::BackgroundRole).isValid() &&
                !grid.model()->index(row, column).data().toString().isEmpty())
                return true;
        }
        return false;
    }
};

TEST_F(UnchangedEditTest, TheSameValuesTypedAgainAreNoChange) {
    test::TestDatabase db(countedLir());
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    grid.setFocus();
    // Each row: a cell typed as it shows or as the column stores it, moved on with Down.
    struct Case {
        const char* name;
        int row;
        int column;
        std::vector<QString> typed; // Enter between them writes each into the row
    };
    const Case cases[] = {
        {"a name typed again", 0, test::kNimi, {QStringLiteral("Aalto Aino")}},
        {"CHAR(10) without its padding, then with blanks",
         1,
         test::kKoodi,
         {QStringLiteral("TKU-02"), QStringLiteral("TKU-02   ")}},
        {"NUMERIC(9,2) 3250 for 3250.00", 0, test::kPalkka, {QStringLiteral("3250")}},
        {"a name changed and typed back before the move",
         1,
         test::kNimi,
         {QStringLiteral("Muutettu"), QString::fromUtf8("Bäckström Björn")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& text : c.typed) {
            typeIntoCell(grid, c.row, c.column, text);
            QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
        }
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_FALSE(cds.canUndo());
        EXPECT_FALSE(tinted(grid, c.row));
    }

    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.generatorValue("G_UPDATES"), 0);
    // Written into the row being edited, not posted: neither "&Hae" nor the close asks (the
    // question at "&Hae" would fail the test, WindowFixture).
    typeIntoCell(grid, 2, test::kHuom, QStringLiteral("Muuttanut"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    ASSERT_EQ(cds.state(), DataSetState::dsEdit);
    form->ButtonHAE->click();
    EXPECT_EQ(pendingQuestions.size(), 0);
    typeIntoCell(grid, 2, test::kHuom, QStringLiteral("Muuttanut"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    ASSERT_EQ(cds.state(), DataSetState::dsEdit);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(closeQuestions, 0);
    EXPECT_EQ(db.generatorValue("G_UPDATES"), 0);
}

// Beside a value typed again, a changed one is the change: one entry, its cell alone marked
// changed, one UPDATE.
TEST_F(UnchangedEditTest, OnlyTheChangedCellOfARowIsAChange) {
    test::TestDatabase db(countedLir());
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    grid.setFocus();
    typeIntoCell(grid, 0, test::kNimi, QStringLiteral("Aalto Aino"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    typeIntoCell(grid, 0, test::kHuom, QStringLiteral("Muurari"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Down);
    ASSERT_EQ(cds.changeCount(), 1);
    const QVariant unchanged = grid.model()->index(0, test::kNimi).data(Qt::BackgroundRole);
    const QVariant changed = grid.model()->index(0, test::kHuom).data(Qt::BackgroundRole);
    EXPECT_TRUE(unchanged.isValid());
    EXPECT_NE(unchanged, changed);
    EXPECT_EQ(unchanged, grid.model()->index(0, test::kId).data(Qt::BackgroundRole));

    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.generatorValue("G_UPDATES"), 1);
    EXPECT_EQ(db.queryText(test::kLirRowsSql),
              "1|Aalto Aino|HKI-01|Muurari / 2|Bäckström Björn|TKU-02|<null> / 3|Čelić "
              "Željko|<null>|Muuttanut");
}

} // namespace
} // namespace lirko
