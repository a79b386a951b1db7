// Taking changes back, NULL on demand and the pending-changes listing, through the window's
// grid and edits on a real database.
#include "app/LirkoForm.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "components/dialogs/Confirm.h"
#include "components/dialogs/PendingChangesDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/provider/PendingChanges.h"
#include "data/provider/PendingChangesText.h"
#include "support/MenuItems.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lirko {
namespace {

using test::triggerItem;

// The three rows of the table as kLirRowsSql returns them: fields split by "|", rows by " / ", and
// NULL written as <null>. The fields are ID, NIMI, KOODI and HUOM. The tests find HUOM in grid
// column 4, so positions in this string are not grid column numbers. Tests compare against it
// where the database must be left as it was read.
const char* const kRowsAsRead = "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> "
                                "/ 3|Čelić Željko|<null>|Muuttanut";

class ChangeEditingTest : public test::WindowFixture {
protected:
    // The texts the confirm hook was called with, in order; the size tells how often the window
    // has asked.
    QStringList questions;
    // The reply the hook gives, read at the time of the question, so a test can change it between
    // two clicks. False stands for Cancel.
    bool answer = true;

    void SetUp() override {
        WindowFixture::SetUp();
        // The hook captures this fixture by pointer, so it must not outlive the test; TearDown
        // replaces it with an empty one.
        setConfirmHook([this](const QString& text) {
            questions << text;
            return answer;
        });
    }
    void TearDown() override {
        setConfirmHook({});
        WindowFixture::TearDown();
    }

    // Goes through edit, setText and post, so the change is in the change log on return. It also
    // leaves recNo as the current record, which matters to later calls that act on the current
    // row.
    static void editRow(ClientDataSet& cds, int recNo, const char* field, const QString& text) {
        cds.setRecNo(recNo);
        cds.edit();
        cds.fieldByName(QString::fromUtf8(field)).setText(text);
        cds.post();
    }
    // Row and column are model indexes from 0. Menu items such as "Revert row" then work on the
    // row of this cell.
    static void goToCell(DBGrid& grid, int row, int column) {
        grid.setCurrentIndex(grid.model()->index(row, column));
    }
    // Reads the display text from the model, so it sees what the grid would show and does not move
    // the current cell.
    static QString cellText(const DBGrid& grid, int row, int column) {
        return grid.model()->index(row, column).data().toString();
    }
};

// Makes three changes in three rows, takes back the newest two by key and by menu, and checks that
// the update writes the one that remains.
TEST_F(ChangeEditingTest, UndoInTheGridThenUpdateSendsOnlyWhatIsLeft) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    // Drops whatever the start-up reported, so that the later check on errorBoxes speaks of the
    // update alone.
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    editRow(cds, 1, "NIMI", QStringLiteral("Ensimmäinen"));
    editRow(cds, 2, "KOODI", QStringLiteral("X"));
    // The deletion is made last because undo takes the newest change first; the first Ctrl+Z has
    // to bring this row back.
    cds.setRecNo(3);
    cds.deleteRecord();
    ASSERT_EQ(cds.changeCount(), 3);
    ASSERT_EQ(grid.model()->rowCount(), 2);

    grid.setFocus();
    // The deletion comes back in its place and becomes current.
    QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cds.changeCount(), 2);
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(cellText(grid, 2, 1), QStringLiteral("Čelić Željko"));
    EXPECT_EQ(cds.recNo(), 3);
    // Then the edit of row 2, from the menu.
    EXPECT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Undo")));
    // The counter goes 3, 2, 1: what is left is the new NIMI of row 1, the oldest change.
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(cellText(grid, 1, 2), QStringLiteral("TKU-02"));

    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);
    // Row 1 has its new name, while row 2 keeps TKU-02 and row 3 still exists, so neither of the
    // undone changes reached the database.
    EXPECT_EQ(db.queryText(test::kLirRowsSql),
              "1|Ensimmäinen|HKI-01|Arkkitehti / 2|Bäckström "
              "Björn|TKU-02|<null> / 3|Čelić Željko|<null>|Muuttanut");
}

TEST_F(ChangeEditingTest, CtrlZWithTheCellEditorOpenUndoesOnlyTheTypedText) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    // The posted change is in record 2 and the typing below goes into grid row 0, so an undo that
    // reached too far would show up in the other row.
    editRow(cds, 2, "HUOM", QStringLiteral("Posted"));
    goToCell(grid, 0, 4);
    grid.setFocus();
    // Typing on the current cell opens its editor; no separate call starts the edit.
    QTest::keyClicks(&grid, QStringLiteral("typed"));
    ASSERT_NE(grid.cellEditor(), nullptr);
    // The editor's own undo: the posted change of row 2 stays.
    QTest::keyClick(grid.cellEditor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(cellText(grid, 1, 4), QStringLiteral("Posted"));
    // The menu's undo drops the typed text first, and only that.
    QTest::keyClicks(grid.cellEditor(), QStringLiteral("again"));
    EXPECT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Undo")));
    // The undo closed the editor and ended the row's edit without posting: the state is back to
    // dsBrowse and the count is still 1.
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(cellText(grid, 0, 4), QStringLiteral("Arkkitehti"));
    EXPECT_EQ(cellText(grid, 1, 4), QStringLiteral("Posted"));
}

TEST_F(ChangeEditingTest, RevertRowAndRevertAllFromTheMenu) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    editRow(cds, 1, "NIMI", QStringLiteral("Yksi"));
    editRow(cds, 2, "NIMI", QStringLiteral("Kaksi"));
    // A second edit of a row that already has a change. It joins the first one, so the four posts
    // of this test count as three changes.
    editRow(cds, 1, "HUOM", QStringLiteral("Taas"));
    // The insert leaves the new fourth row current, so the test has to go back to row 1 before it
    // reverts that row.
    cds.append();
    cds.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("4"));
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Uusi"));
    cds.post();
    ASSERT_EQ(cds.changeCount(), 3);

    // Row 1 goes back whatever the age of its change; the other rows keep theirs.
    goToCell(grid, 0, 1);
    EXPECT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Revert row")));
    EXPECT_EQ(cds.changeCount(), 2);
    // NIMI and HUOM were posted separately, yet one "Revert row" restores both.
    EXPECT_EQ(cellText(grid, 0, 1), QStringLiteral("Aalto Aino"));
    EXPECT_EQ(cellText(grid, 0, 4), QStringLiteral("Arkkitehti"));
    EXPECT_EQ(cellText(grid, 1, 1), QStringLiteral("Kaksi"));

    // Revert all asks; Cancel keeps everything.
    answer = false;
    EXPECT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Revert all...")));
    ASSERT_EQ(questions, QStringList{QStringLiteral("Throw away every pending change?")});
    EXPECT_EQ(cds.changeCount(), 2);
    // Four rows are the three that were read and the inserted one, which the refused question must
    // leave in place.
    EXPECT_EQ(grid.model()->rowCount(), 4);
    answer = true;
    EXPECT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Revert all...")));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(cds.changeCount(), 0);
    // The inserted row has no earlier values to return to, so reverting it removes it: 4 rows
    // become 3.
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(cellText(grid, 1, 1), QStringLiteral("Bäckström Björn"));
    // Nothing left: the items are disabled, and the update sends nothing.
    EXPECT_FALSE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Revert all...")));
    // triggerItem returns false for a disabled item. In the refused "Revert all..." above it
    // returned true, so its result tells that the item could be triggered, not that anything was
    // reverted.
    EXPECT_FALSE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Undo")));
    form->ButtonUpdate->click();
    EXPECT_EQ(db.queryText(test::kLirRowsSql), kRowsAsRead);
}

TEST_F(ChangeEditingTest, NullOnDemandIsWrittenAsNull) {
    const struct {
        const char* name;
        bool menu; // the menu item instead of Ctrl+Shift+N
        // Serves both as the grid column and as the field index in the dataset; the two agree
        // here, with 1 for NIMI, 2 for KOODI and 4 for HUOM.
        int column;
        const char* rows;     // the database after "&Update"
        const char* errorBox; // empty: the update succeeds
    } cases[] = {
        {"key, char column", false, 2,
         "1|Aalto Aino|<null>|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> / 3|Čelić "
         "Željko|<null>|Muuttanut",
         ""},
        {"menu, varchar column", true, 4,
         "1|Aalto Aino|HKI-01|<null> / 2|Bäckström Björn|TKU-02|<null> / 3|Čelić "
         "Željko|<null>|Muuttanut",
         ""},
        {"key, column that may not be NULL", false, 1, kRowsAsRead,
         "Field 'NIMI' must have a value."},
    };
    // Each case gets its own database and window, since the first two write a NULL that would
    // otherwise show in the rows expected by the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        ClientDataSet& cds = *form->ClientDataSetLir;
        DBGrid& grid = *form->DBGrid1;
        goToCell(grid, 0, c.column);
        grid.setFocus();
        if (c.menu)
            EXPECT_TRUE(
                triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Set to NULL")));
        else
            QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // Through the edit path: the row is in edit, the field NULL, nothing posted yet.
        EXPECT_EQ(cds.state(), DataSetState::dsEdit);
        EXPECT_TRUE(cds.field(c.column).isNull());
        EXPECT_EQ(cds.changeCount(), 0);
        // The row is still in edit with nothing in the change log, so the click has to post it
        // before sending. For NIMI that post is refused with the message in the table, and the
        // database keeps its rows.
        form->ButtonUpdate->click();
        if (*c.errorBox == '\0')
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        else
            EXPECT_EQ(errorBoxes, QStringList{QString::fromUtf8(c.errorBox)});
        EXPECT_EQ(db.queryText(test::kLirRowsSql), c.rows);
    }
}

TEST_F(ChangeEditingTest, NullOnDemandInTheFocusedBoundEditIsNotTheEmptyText) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    // Under this query the edit is bound to HUOM, as the assertion below confirms. HUOM accepts
    // NULL, whereas NIMI would refuse it and the update would fail.
    form->EditHakuehto->setText(QStringLiteral("select HUOM, KOODI, ID from lir"));
    form->ButtonHAE->click();
    errorBoxes.clear();
    DBEdit& edit = *form->DBEditNimi;
    ASSERT_EQ(edit.dataField(), QStringLiteral("HUOM"));
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->ClientDataSetLir->state(), DataSetState::dsEdit);
    // An empty text alone would look the same for NULL and for an empty string; the placeholder is
    // what tells the user which one it is.
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(edit.placeholderText(), QStringLiteral("NULL"));
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    // In SQL, joining NULL with the brackets gives NULL, which coalesce turns into the word NULL;
    // an empty string would come out as "[]". So "1:NULL" proves a real NULL was stored. Row 2 was
    // NULL from the start.
    EXPECT_EQ(db.queryText("select list(ID || ':' || coalesce('[' || HUOM || ']', 'NULL'), ' ') "
                           "from (select * from LIR order by ID)"),
              "1:NULL 2:NULL 3:[Muuttanut]");
}

TEST_F(ChangeEditingTest, TheBoundEditsMenuSetsNullAndRevertsTheRow) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    form->EditHakuehto->setText(QStringLiteral("select HUOM, KOODI, ID from lir"));
    form->ButtonHAE->click();
    errorBoxes.clear();
    DBEdit& edit = *form->DBEditNimi;
    ClientDataSet& cds = *form->ClientDataSetLir;
    EXPECT_TRUE(triggerItem(edit.createDataMenu(), QStringLiteral("Set to NULL")));
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("HUOM")).isNull());
    // Posting turns the edit into a change-log entry, so the revert that follows works on a posted
    // change and takes the count from 1 to 0.
    cds.post();
    ASSERT_EQ(cds.changeCount(), 1);
    EXPECT_TRUE(triggerItem(edit.createDataMenu(), QStringLiteral("Revert row")));
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(edit.text(), QStringLiteral("Arkkitehti"));
    // The edit's menu opens the listing too.
    EXPECT_TRUE(triggerItem(edit.createDataMenu(), QStringLiteral("Pending changes...")));
    ASSERT_NE(form->findChild<PendingChangesDialog*>(), nullptr);
    form->findChild<PendingChangesDialog*>()->close();
    // The change was reverted, so this update has nothing to send and the rows must equal those
    // first read.
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.queryText(test::kLirRowsSql), kRowsAsRead);
}

TEST_F(ChangeEditingTest, ThePendingChangesDialogShowsWhatTheUpdateSends) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    // The apostrophe checks the quoting: the listing must show it doubled, as 'It''s', while the
    // database receives It's.
    editRow(cds, 1, "HUOM", QStringLiteral("It's"));
    cds.setRecNo(3);
    cds.deleteRecord();
    cds.append();
    cds.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("4"));
    // The four-letter text NULL, set against a HUOM that is really cleared and a KOODI that is not
    // set at all. The listing quotes the text and leaves the two real NULLs bare.
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("NULL"));
    cds.fieldByName(QStringLiteral("HUOM")).clear();
    cds.post();
    // Built from the same functions that list and format the changes, so equality shows only that
    // the dialog passes their result on. The literal checks further down pin the wording itself.
    const QString expected =
        pendingChangesText(listPendingChanges(*form->DataSetProviderLir, cds), cds.fieldDefs());

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dialog = form->findChild<PendingChangesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->listing(), expected);
    // Kinds in apply order, old and new values with NULL apart from the text 'NULL', and the
    // statements as the resolver writes them.
    const QString listing = dialog->listing();
    EXPECT_TRUE(listing.startsWith(QStringLiteral("1. Modified row\n   HUOM: 'Arkkitehti' -> "
                                                  "'It''s'\n")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("2. Deleted row\n"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("3. Inserted row\n"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("NIMI: 'NULL'"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("KOODI: NULL"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("HUOM: NULL"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("update lir  set"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("delete from lir"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("insert into lir"))) << listing.toStdString();
    // Emptied first, so that text left from earlier cannot pass for the result of the copy button.
    QApplication::clipboard()->clear();
    dialog->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // Nothing was sent.
    EXPECT_EQ(db.queryText(test::kLirRowsSql), kRowsAsRead);
    EXPECT_EQ(cds.changeCount(), 3);
    dialog->close();

    // The menu item opens the same listing.
    EXPECT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Pending changes...")));
    // A closed dialog may still be a child of the form, so there can be more than one. Qt keeps
    // children in the order they were added, which makes the last one the dialog just opened.
    auto dialogs = form->findChildren<PendingChangesDialog*>();
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.back()->listing(), expected);
    dialogs.back()->close();

    // Only now are the three changes sent: row 1 gets its new HUOM, row 3 goes, and row 4 arrives
    // with the text NULL as its name and real NULLs in the other two fields.
    form->ButtonUpdate->click();
    EXPECT_EQ(db.queryText(test::kLirRowsSql),
              "1|Aalto Aino|HKI-01|It's / 2|Bäckström Björn|TKU-02|<null> "
              "/ 4|NULL|<null>|<null>");
}

// Starts a new query over different kinds of unsaved work and checks, for each answer, whether the
// query ran, what is still pending and what the database holds.
TEST_F(ChangeEditingTest, ANewQueryAsksBeforeUnappliedChangesGo) {
    const struct {
        const char* name;
        const char* change; // "edit", "unposted", "duplicate" (an apply that fails) or "none"
        PendingAnswer answer;
        bool asked;
        // The new query selects ID < 3 and so yields 2 rows. 3 means the old rows stayed, and 4
        // means they stayed together with the insert that could not be applied.
        int rowsAfter;    // grid rows after the click: 2 when the new query ran
        // Counts posted changes only: after Cancel a posted edit leaves 1, while an edit not yet
        // posted leaves 0.
        int changesAfter; // pending changes after the click
        const char* nimi; // NIMI of ID 1 in the database
        // Empty means no error box; "*" means exactly one, whatever its text.
        const char* errorBox;
    } cases[] = {
        {"apply", "edit", PendingAnswer::Apply, true, 2, 0, "Uusi nimi", ""},
        {"discard", "edit", PendingAnswer::Discard, true, 2, 0, "Aalto Aino", ""},
        {"cancel", "edit", PendingAnswer::Cancel, true, 3, 1, "Aalto Aino", ""},
        {"unposted edit, cancel", "unposted", PendingAnswer::Cancel, true, 3, 0, "Aalto Aino", ""},
        {"unposted edit, apply", "unposted", PendingAnswer::Apply, true, 2, 0, "Uusi nimi", ""},
        {"failed apply stops", "duplicate", PendingAnswer::Apply, true, 4, 1, "Aalto Aino", "*"},
        {"nothing pending", "none", PendingAnswer::Cancel, false, 2, 0, "Aalto Aino", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        errorBoxes.clear();
        pendingQuestions.clear();
        // Set for each case before the click, together with the answer to give. An edit that is
        // not posted is also expected to be asked about, with a count of 1, although the change
        // log is still empty.
        expectPendingQuestion = c.asked;
        pendingAnswer = c.answer;
        ClientDataSet& cds = *form->ClientDataSetLir;
        // A std::string, so that the comparisons below look at the characters; comparing the const
        // char* members would compare addresses.
        const std::string change = c.change;
        if (change == "edit" || change == "unposted") {
            // No row is chosen first: the record current after the start is the one with ID 1,
            // whose NIMI is read back at the end.
            cds.edit();
            cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Uusi nimi"));
            if (change == "edit")
                cds.post();
        } else if (change == "duplicate") {
            // ID 1 is already taken, so the insert posts locally but the database refuses it when
            // it is applied. The change then stays pending and the new query does not run.
            cds.append();
            cds.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("1"));
            cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Kaksoiskappale"));
            cds.post();
        }
        form->EditHakuehto->setText(QStringLiteral("select * from lir where ID < 3"));
        form->ButtonHAE->click();
        // Compared as a std::vector: QList's == hands memcmp a null pointer when both are empty.
        EXPECT_EQ(std::vector<int>(pendingQuestions.begin(), pendingQuestions.end()),
                  c.asked ? std::vector<int>{1} : std::vector<int>{});
        if (*c.errorBox == '\0')
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        else
            EXPECT_EQ(errorBoxes.size(), 1);
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), c.rowsAfter);
        EXPECT_EQ(cds.changeCount(), c.changesAfter);
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), c.nimi);
        // No case may change the number of rows, not even the one that tries to insert a
        // duplicate.
        EXPECT_EQ(db.queryText("select count(*) from LIR"), "3");
    }
}

// Measures what one click costs in query executions, then requires the same cost after a change
// has been made and undone.
TEST_F(ChangeEditingTest, WithNothingPendingANewQueryRunsAsOftenAsBefore) {
    test::TestDatabase db(test::countedTableSql(
        "LIR", {"ID integer not null primary key", "NIMI varchar(40) not null"}));
    db.run1("insert into LIR values (1, 'a')");
    auto form = start(db);
    // Taken after the start, so that the executions made while the window opened stay out of the
    // difference.
    const std::int64_t before = test::executionCount(db);
    form->ButtonHAE->click();
    const std::int64_t oneRun = test::executionCount(db) - before;
    // Changes taken back leave nothing pending: no question, the same runs.
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("b"));
    cds.post();
    // After the undo the change log is empty again, so the next click must neither ask nor run
    // anything extra.
    ASSERT_TRUE(cds.undo());
    const std::int64_t again = test::executionCount(db);
    form->ButtonHAE->click();
    EXPECT_EQ(test::executionCount(db) - again, oneRun);
    EXPECT_TRUE(pendingQuestions.isEmpty());
}

} // namespace
} // namespace lirko
