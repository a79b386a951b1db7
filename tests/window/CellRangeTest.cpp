// Ranges of cells in the window's grid: selected by keys and by the mouse, then given one value,
// filled down, set to NULL, pasted into, deleted or copied, each one undo step; what Update then
// writes is read back from the database.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/Confirm.h"
#include "data/dataset/ClientDataSet.h"
#include "support/MenuItems.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using enum test::LirColumn;

// Every row as "ID|NIMI|KOODI|PALKKA|HUOM" with <null> for NULL, by ID.
const char* const kRangeRowsSql =
    "select list(R, ' / ') from (select ID || '|' || NIMI || '|' || "
    "coalesce(trim(KOODI), '<null>') || '|' || coalesce(PALKKA, '<null>') || '|' || "
    "coalesce(HUOM, '<null>') as R from LIR order by ID)";

// What kRangeRowsSql returns for a database nobody has written to. It is compared after an undo,
// to show that the command reached no stored row, and after the copied INSERT statements have
// refilled the table.
const char* const kAsCreated = "1|Aalto Aino|HKI-01|3250.00|Arkkitehti / "
                               "2|Bäckström Björn|TKU-02|2890.50|<null> / "
                               "3|Čelić Željko|<null>|<null>|Muuttanut";

// Answers each confirmation with yes and records its text, so a test can both let a delete go on
// and check what was asked.
class CellRangeTest : public test::ShownWindowFixture {
public:
    // Texts in the order asked. The test joins them with '|', so a command that asked twice would
    // not equal the single expected question.
    QStringList questions;

    void SetUp() override {
        ShownWindowFixture::SetUp();
        setConfirmHook([this](const QString& text) {
            questions << text;
            return true;
        });
    }
    void TearDown() override {
        // The window goes while the hook is still set; the hook captures this fixture, so it must
        // be cleared before the fixture is gone.
        form.reset();
        setConfirmHook({});
        ShownWindowFixture::TearDown();
    }

    // Row and column count from 0 as in the model. The point is in viewport coordinates, which is
    // why mouse events go to grid().viewport() and not to the grid.
    QPoint cellCenter(int row, int column) const {
        return grid().visualRect(grid().model()->index(row, column)).center();
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, modifiers, cellCenter(row, column));
    }
    // Sends the key to the grid itself; keys meant for an open cell editor have to be sent to that
    // editor.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(&grid(), key, modifiers);
    }
    void menuItem(const char* caption) const {
        EXPECT_TRUE(
            test::triggerItem(grid().createContextMenu(&grid()), QString::fromUtf8(caption)));
    }
};

// Runs each command twice on one database: first undone, to show that a single Ctrl+Z is enough
// and nothing was stored, then in a new window, where Update writes it.
TEST_F(CellRangeTest, EachRangeCommandIsOneUndoStepAndUpdateWritesIt) {
    struct Case {
        const char* name;
        std::function<void(CellRangeTest&)> act;
        // First row, last row, first column, last column, both ends included: {0, 2, kKoodi,
        // kPalkka} is three rows by two columns, six cells.
        CellRange selected; // after the command
        const char* database;
        const char* question; // empty: none asked
    };
    const Case cases[] = {
        {"Shift+Down and Shift+Right, then one value pasted into every cell",
         [](CellRangeTest& t) {
             t.clickCell(0, kKoodi);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Right, Qt::ShiftModifier);
             // The line end closes the one copied row and adds no empty second one, so this counts
             // as a single value and goes into all six cells; PALKKA reads back as 7.00.
             QApplication::clipboard()->setText(QStringLiteral("7\n"));
             t.key(Qt::Key_V, Qt::ControlModifier);
         },
         {0, 2, kKoodi, kPalkka},
         "1|Aalto Aino|7|7.00|Arkkitehti / 2|Bäckström Björn|7|7.00|<null> / "
         "3|Čelić Željko|7|7.00|Muuttanut",
         ""},
        {"Shift+click, then Ctrl+D fills down",
         [](CellRangeTest& t) {
             t.clickCell(0, kHuom);
             // The second corner lies to the left of the first, yet the expected range runs from
             // kPalkka to kHuom: corners are put in order whichever way the range was drawn.
             t.clickCell(2, kPalkka, Qt::ShiftModifier);
             // Each column takes its own top cell: 3250.00 goes down PALKKA and Arkkitehti down
             // HUOM, over NULLs as well as values.
             t.key(Qt::Key_D, Qt::ControlModifier);
         },
         {0, 2, kPalkka, kHuom},
         "1|Aalto Aino|HKI-01|3250.00|Arkkitehti / 2|Bäckström Björn|TKU-02|3250.00|Arkkitehti / "
         "3|Čelić Željko|<null>|3250.00|Arkkitehti",
         ""},
        {"a drag, then Set to NULL from the menu",
         [](CellRangeTest& t) {
             QTest::mousePress(t.grid().viewport(), Qt::LeftButton, {}, t.cellCenter(1, kKoodi));
             QTest::mouseMove(t.grid().viewport(), t.cellCenter(2, kHuom));
             QTest::mouseRelease(t.grid().viewport(), Qt::LeftButton, {}, t.cellCenter(2, kHuom));
             t.menuItem("Set to NULL");
         },
         {1, 2, kKoodi, kHuom},
         "1|Aalto Aino|HKI-01|3250.00|Arkkitehti / 2|Bäckström Björn|<null>|<null>|<null> / "
         "3|Čelić Željko|<null>|<null>|<null>",
         ""},
        {"Ctrl+Space takes the column, Ctrl+Shift+N sets it NULL",
         [](CellRangeTest& t) {
             // This cell is already NULL; the change shows in the rows above and below it, which
             // only the widened selection reaches.
             t.clickCell(1, kHuom);
             t.key(Qt::Key_Space, Qt::ControlModifier);
             t.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {0, 2, kHuom, kHuom},
         "1|Aalto Aino|HKI-01|3250.00|<null> / 2|Bäckström Björn|TKU-02|2890.50|<null> / "
         "3|Čelić Željko|<null>|<null>|<null>",
         ""},
        {"a block pasted into a range fills it from its top-left cell",
         [](CellRangeTest& t) {
             t.clickCell(1, kNimi);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             // Two rows by two columns, while the range is one column wide: the block spills over
             // into KOODI, and the selection stays on NIMI.
             QApplication::clipboard()->setText(QStringLiteral("Uusi\tU-1\nToinen\tU-2\n"));
             t.key(Qt::Key_V, Qt::ControlModifier);
         },
         {1, 2, kNimi, kNimi},
         "1|Aalto Aino|HKI-01|3250.00|Arkkitehti / 2|Uusi|U-1|2890.50|<null> / "
         "3|Toinen|U-2|<null>|Muuttanut",
         ""},
        {"the row indicator takes rows, Shift with it more; Ctrl+Delete asks once",
         [](CellRangeTest& t) {
             QHeaderView* rows = t.grid().verticalHeader();
             // The middle of a row's indicator, in the coordinates of the header's viewport.
             const auto indicator = [rows](int row) {
                 return QPoint(rows->width() / 2,
                               rows->sectionViewportPosition(row) + rows->sectionSize(row) / 2);
             };
             QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, indicator(1));
             QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, indicator(2));
             // Checked here because the delete leaves a single cell selected; taking rows spans
             // the columns from kId to kHuom.
             EXPECT_EQ(t.grid().selectedRange(), (CellRange{1, 2, kId, kHuom}));
             t.key(Qt::Key_Delete, Qt::ControlModifier);
         },
         {0, 0, kId, kId},
         "1|Aalto Aino|HKI-01|3250.00|Arkkitehti",
         "Delete all 2 selected records?"},
        {"Shift+Space takes the rows, Ctrl+Delete deletes both after one question",
         [](CellRangeTest& t) {
             t.clickCell(0, kNimi);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             // Widens the range to whole rows but keeps the current column, so after the delete
             // the selection is on kNimi, not on kId as after a click on the row indicator.
             t.key(Qt::Key_Space, Qt::ShiftModifier);
             t.key(Qt::Key_Delete, Qt::ControlModifier);
         },
         {0, 0, kNimi, kNimi},
         "3|Čelić Željko|<null>|<null>|Muuttanut",
         "Delete all 2 selected records?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        startShown(db);
        // The second run of the previous case asks again; without this, the last case would find
        // two questions joined.
        questions.clear();
        c.act(*this);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(grid().selectedRange(), c.selected);
        EXPECT_EQ(questions.join(u'|'), QString::fromUtf8(c.question));
        // The command has posted its rows, none is left in the middle of an edit.
        EXPECT_EQ(cds().state(), DataSetState::dsBrowse);
        // One Ctrl+Z takes the whole command back.
        const int changes = cds().changeCount();
        // Without a change to take back, the undo check below would prove nothing.
        EXPECT_GT(changes, 0);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(cds().changeCount(), 0);
        // The cached changes had not been sent, so the stored rows are as created, and the second
        // run can start from the same database.
        EXPECT_EQ(db.queryText(kRangeRowsSql), kAsCreated);
        form.reset();

        // Once more, kept, and written.
        startShown(db);
        c.act(*this);
        // The same command on the same rows has to make the same number of changes as the run that
        // was undone.
        EXPECT_EQ(cds().changeCount(), changes);
        form->ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(db.queryText(kRangeRowsSql), c.database);
        form.reset();
    }
}

TEST_F(CellRangeTest, ARangeIsCopiedAsTextAndAsStatementsThatGiveTheRowsBack) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    clickCell(0, kId);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid().selectedRange(), (CellRange{0, 2, kId, kHuom}));
    // A plain click drops the range of all cells and starts a new one here.
    clickCell(1, kNimi);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid().selectedRange(), (CellRange{1, 1, kNimi, kKoodi}));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Bäckström Björn\tTKU-02\n"));
    // With Shift the column names come first, as a line of their own.
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("NIMI\tKOODI\nBäckström Björn\tTKU-02\n"));
    // Only the selected columns are set; the row is found by its key ID, although that column is
    // outside the range.
    menuItem("Copy as UPDATE statements");
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8(
                  "UPDATE lir SET NIMI = 'Bäckström Björn', KOODI = 'TKU-02' WHERE ID = 2;\n"));

    key(Qt::Key_A, Qt::ControlModifier);
    menuItem("Copy as INSERT statements");
    const QString inserts = QApplication::clipboard()->text();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    form.reset();
    // The statements give back the rows exactly.
    db.run1("delete from LIR");
    // One statement a line, which holds because no value in these rows contains a line end. The
    // empty part after the last line end is skipped.
    for (QString statement : inserts.split(u'\n', Qt::SkipEmptyParts)) {
        // Drops the closing semicolon; the statement is run without a terminator.
        statement.chop(1);
        db.run1(statement.toStdString());
    }
    EXPECT_EQ(db.queryText(kRangeRowsSql), kAsCreated);
}

TEST_F(CellRangeTest, TheCellEditorKeepsItsOwnKeys) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    clickCell(0, kHuom);
    key(Qt::Key_F2);
    QLineEdit* editor = grid().cellEditor();
    ASSERT_NE(editor, nullptr);
    // Cursor after the last letter with nothing selected, so that Shift+Left takes exactly the
    // final "i" of Arkkitehti.
    editor->end(false);
    // Shift+Left selects text, Shift+Space types a blank, Ctrl+A selects all the text.
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("i"));
    // Clears that selection, or the blank typed next would replace the "i".
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("Arkkitehti "));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Arkkitehti "));
    // In the grid, Shift+Space would have taken the row and Ctrl+A all cells; a single cell shows
    // that neither key got past the editor.
    EXPECT_TRUE(grid().selectedRange().single());
    // Ctrl+S writes the cell and posts the row, which stays current.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(cds().state(), DataSetState::dsBrowse);
    // recNo counts from 1, so this is the row clicked as row 0.
    EXPECT_EQ(cds().recNo(), 1);
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    // The added '|' makes the trailing blank visible in the comparison.
    EXPECT_EQ(db.queryText("select HUOM || '|' from LIR where ID = 1"), "Arkkitehti |");
}

TEST_F(CellRangeTest, ATitleClickSortsAndSelectsNoColumn) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    clickCell(1, kKoodi);
    QHeaderView* header = grid().horizontalHeader();
    // Five pixels inside the left edge of the NIMI title.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(kNimi) + 5, header->height() / 2));
    EXPECT_TRUE(grid().selectedRange().single());
    // The current record is still the one clicked before the sort, ID 2.
    EXPECT_EQ(cds().field(kId).displayText(), QStringLiteral("2"));
}

} // namespace
} // namespace lirko
