// Text a grid cell cannot take, however the cell editor is left: the error box says why, the
// editor stays open with the text, and the row keeps its value. A BOOLEAN cell as every other.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "data/dataset/ClientDataSet.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Positions in the grid, counted from 0 in the order of the create table: ID is 0 and NIMI 1, so
// OK is 2 and RAHA 5. A column added before OK shifts them all.
enum TypedColumn { kOk = 2, kLuku, kPaiva, kRaha };

const std::vector<std::string> kTypedTable = {
    "create table LIR (ID integer not null primary key, NIMI varchar(20), OK boolean, "
    "LUKU integer, PAIVA date, RAHA numeric(9,2))",
    "insert into LIR values (1, 'a', true, 7, '2021-05-06', 1.50)",
    "insert into LIR values (2, 'b', false, 8, '2021-05-07', 2.50)",
};
// What kRowsSql gives for the two inserted rows, joined in ID order; lower() is why the booleans
// read true and false here but "True" in the grid.
constexpr const char* kRowsAsRead = "1|true|7|2021-05-06|1.50 / 2|false|8|2021-05-07|2.50";
constexpr const char* kRowsSql =
    "select list(R, ' / ') from (select ID || '|' || lower(OK) || '|' || LUKU || '|' || PAIVA || "
    "'|' || RAHA as R from LIR order by ID)";

class RefusedCellTextTest : public test::WindowFixture {};

TEST_F(RefusedCellTextTest, EveryWayOutOfTheEditorSaysWhy) {
    test::TestDatabase db(kTypedTable, 3);
    auto form = start(db);
    form->show();
    form->activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, and the endings below depend
    // on focus and keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    struct Column {
        const char* name;
        int column;
        const char* typed;
        const char* message;
        const char* value; // the cell's text, kept
    };
    // Near misses as well as plain words: 2021-02-30 has the form of a date but names no day, and
    // 2 is a number yet no boolean.
    const Column columns[] = {
        {"BOOLEAN", kOk, "juu", "'juu' is not a valid boolean value.", "True"},
        {"BOOLEAN, a number", kOk, "2", "'2' is not a valid boolean value.", "True"},
        {"INTEGER", kLuku, "1+", "'1+' is not a valid integer value.", "7"},
        {"DATE", kPaiva, "2021-02-30", "'2021-02-30' is not a valid date.", "2021-05-06"},
        {"NUMERIC", kRaha, "1.2.3", "'1.2.3' is not a valid floating point value.", "1.50"},
    };
    struct Ending {
        const char* name;
        std::function<void()> leave;
    };
    // Each lambda asks for the cell editor when it runs, since every round opens a new one with F2
    // and closes it again.
    const Ending endings[] = {
        {"Return", [&grid] { QTest::keyClick(grid.cellEditor(), Qt::Key_Return); }},
        {"Tab", [&grid] { QTest::keyClick(grid.cellEditor(), Qt::Key_Tab); }},
        {"Down", [&grid] { QTest::keyClick(grid.cellEditor(), Qt::Key_Down); }},
        {"a click on the next row",
         [&grid] { grid.setCurrentIndex(grid.model()->index(1, grid.currentIndex().column())); }},
        {"the statement edit", [&form] { form->EditHakuehto->setFocus(Qt::MouseFocusReason); }},
        {"Update", [&form] { form->ButtonUpdate->click(); }},
    };
    // Five texts by six endings make 30 rounds on one form, so a round must leave the row as it
    // found it.
    for (const Column& c : columns) {
        for (const Ending& e : endings) {
            SCOPED_TRACE(std::string(c.name) + ", " + e.name);
            errorBoxes.clear();
            grid.setFocus();
            grid.setCurrentIndex(grid.model()->index(0, c.column));
            QTest::keyClick(&grid, Qt::Key_F2);
            ASSERT_NE(grid.cellEditor(), nullptr);
            // The typed text has to replace the old value: added to the 7 of LUKU, 1+ would give
            // another text and another message.
            grid.cellEditor()->selectAll();
            QTest::keyClicks(grid.cellEditor(), QString::fromUtf8(c.typed));
            e.leave();
            // Comparing the whole list also catches a second box for the same refusal.
            EXPECT_EQ(errorBoxes, QStringList{QString::fromUtf8(c.message)});
            ASSERT_NE(grid.cellEditor(), nullptr);
            EXPECT_EQ(grid.cellEditor()->text(), QString::fromUtf8(c.typed));
            // Down and the click aim at row 1, so this shows that the move was refused too.
            EXPECT_EQ(grid.currentIndex().row(), 0);
            // The header text serves as the field name, and the field is read from the dataset's
            // current record, not from the editor.
            EXPECT_EQ(cds.fieldByName(grid.model()->headerData(c.column, Qt::Horizontal).toString())
                          .displayText(),
                      QString::fromUtf8(c.value));
            // Drops the refused text and closes the editor; otherwise the next round would start
            // inside this one's edit.
            cds.cancel();
            EXPECT_EQ(grid.cellEditor(), nullptr);
        }
    }
    EXPECT_EQ(cds.changeCount(), 0);
    // The Update ending clicks the real button in five rounds, so the table itself is read as
    // well.
    EXPECT_EQ(db.queryText(kRowsSql), kRowsAsRead);
}

// A paste into the cell is checked as typing is.
TEST_F(RefusedCellTextTest, APasteIntoABooleanCellSaysWhy) {
    test::TestDatabase db(kTypedTable, 3);
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    DBGrid& grid = *form->DBGrid1;
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, kOk));
    QApplication::clipboard()->setText(QStringLiteral("ehkä"));
    // The key goes to the grid with no editor opened by F2, unlike the rounds above.
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(errorBoxes, QStringList{QStringLiteral("'ehkä' is not a valid boolean value.")});
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 0);
    EXPECT_EQ(grid.model()->index(0, kOk).data().toString(), QStringLiteral("True"));
}

} // namespace
} // namespace lirko
