/*
 * Runs the window against a test database and checks what its controls, its datasets and the table
 * hold afterwards. A test gets a form from start(db) or builds one itself, drives it by buttons,
 * keys or dataset calls, and reads back the grid, the recorded error boxes and the rows of LIR.
 * Edits wait in the change log of ClientDataSetLir until ButtonUpdate sends them. A form that goes
 * out of scope saves a snapshot file, which the next start loads into ClientDataSetXML and renders
 * as HTML, so the inner scopes in the tests set the order of events.
 */
#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/application/Application.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "components/controls/Memo.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/sql/SQLConnection.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class WindowTest : public test::WindowFixture {
protected:
    // Counts what the grid's model offers, so a check covers the rows shown and not just the
    // dataset behind them.
    static int gridRows(const TFormLirko& form) { return form.DBGrid1->model()->rowCount(); }
};

TEST_F(WindowTest, StartsWithTheDefaultQueryInEveryView) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lirko with dbExpress"));
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from lir"));
    EXPECT_EQ(gridRows(*form), 3);
    // The name edit shows the first column of the result, whatever its name.
    EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("ID"));
    EXPECT_EQ(form->DBEditNimi->text(), QStringLiteral("1"));
    // One row in the field form for each column of the result: ID, NIMI, KOODI, PALKKA and HUOM.
    EXPECT_EQ(form->fieldForm()->count(), 5);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(form->PageControl1->tabText(3), QStringLiteral("HTML"));
    // No snapshot yet: the load fails with the full path and the rendering is skipped.
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(errorBoxes[0], QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                 .arg(QFileInfo(lirXml()).absoluteFilePath()));
    EXPECT_TRUE(form->MemoHTML->toPlainText().isEmpty());
    EXPECT_FALSE(form->ClientDataSetXML->active());
}

TEST_F(WindowTest, TheDefaultStatementRunsThreeTimesAtStartWithRowsAndTwiceWithout) {
    for (const bool withRows : {true, false}) {
        SCOPED_TRACE(withRows ? "rows" : "no rows");
        // A new database for each pass, so the second one really starts with an empty table.
        test::TestDatabase db(test::countedTableSql(
            "LIR", {"ID integer not null primary key", "NIMI varchar(40) not null"}));
        if (withRows)
            db.run1("insert into LIR values (1, 'a')");
        // Taken after the insert, and only the difference is compared, so what the counter held
        // before the start does not matter.
        const std::int64_t before = test::executionCount(db);
        auto form = start(db);
        // A start on a table with a row runs the statement once more than a start on an empty one.
        EXPECT_EQ(test::executionCount(db) - before, withRows ? 3 : 2);
    }
}

// The installation's settings name no dialect: the database's own applies, and a dialect 3
// table with a column named by a reserved word takes its changes. Named, the dialect rules.
TEST_F(WindowTest, TheDatabasesOwnDialectUnlessTheSettingsNameOne) {
    const test::TestDatabase db({"create table LIR (ID integer not null primary key, "
                                 "NIMI varchar(40), \"ORDER\" integer)",
                                 "insert into LIR values (1, 'a', 10)"},
                                3);
    // The first entry stands for settings that name no dialect. Only the quote character then
    // shows that the database's dialect 3 is in force, because the connection parameter still
    // reads 1.
    for (const char* named : {"", "1", "3"}) {
        SCOPED_TRACE(named);
        InstallationSettings settings = settingsFor(db);
        if (*named)
            settings.sqlDialect = QString::fromLatin1(named);
        // The application object outlives the forms of this loop, so its terminating flag is
        // cleared before the next one is built.
        Application::instance()->setTerminating(false);
        // Built directly and not through start, because the settings differ from pass to pass.
        TFormLirko form(settings);
        EXPECT_EQ(form.SQLConnectionLir->params().value(u"SQLDialect"),
                  *named ? QString::fromLatin1(named) : QStringLiteral("1"));
        // Dialect 1 has no quoted identifiers, so the quote character is empty when 1 is named.
        // With 3 named, or with none named on this dialect 3 database, it is the double quote.
        EXPECT_EQ(form.SQLConnectionLir->quoteChar(),
                  std::string(named) == "1" ? QString() : QStringLiteral("\""));
    }
    auto form = start(db);
    form->ClientDataSetLir->edit();
    // ORDER is a reserved word, so the update can succeed only if the generated statement quotes
    // the column name.
    form->ClientDataSetLir->fieldByName(QStringLiteral("ORDER")).setText(QStringLiteral("11"));
    // The edit was not posted; the button posts it before it sends the change.
    form->ButtonUpdate->click();
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 0);
    EXPECT_EQ(db.queryText("select \"ORDER\" from LIR"), "11");
}

TEST_F(WindowTest, EnterInTheEditRunsTheTypedQuery) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    // The window has to be shown for the edit to take the focus.
    form->show();
    form->EditHakuehto->setFocus();
    // The query changes the order, the number of columns and the number of rows, so each bound
    // view must follow: the grid goes from 3 rows to 2, the name edit from ID to NIMI and the
    // field form from 5 fields to 2.
    form->EditHakuehto->setText(QStringLiteral("select NIMI, ID from lir where ID < 3"));
    QTest::keyClick(form->EditHakuehto, Qt::Key_Return);
    EXPECT_EQ(gridRows(*form), 2);
    EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("NIMI"));
    EXPECT_EQ(form->DBEditNimi->text(), QStringLiteral("Aalto Aino"));
    EXPECT_EQ(form->fieldForm()->count(), 2);
}

TEST_F(WindowTest, AFailedQueryKeepsThePreviousRowsAndEmptiesTheBoundViews) {
    // Three ways to fail: no statement at all, a statement that returns no rows to show, and a
    // parameter without a value. All of them must leave the window in the same condition.
    const struct {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        {"empty", "", "Missing query, table name or procedure name."},
        {"no result set", "delete from lir where ID = 3",
         "SQLDataSetLir: Cursor not returned from Query."},
        {"parameter", "select * from lir where ID = :X", "No value for parameter 'X'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        // Drops what the start itself reported, such as the missing snapshot in the first case, so
        // that the one box counted below comes from the query.
        errorBoxes.clear();
        form->EditHakuehto->setText(QString::fromUtf8(c.sql));
        form->ButtonHAE->click();
        ASSERT_EQ(errorBoxes.size(), 1);
        EXPECT_EQ(errorBoxes[0], QString::fromUtf8(c.message));
        // These are the rows cached from the default query. The grid keeps them while the name
        // edit and the field form lose their binding.
        EXPECT_EQ(gridRows(*form), 3);
        EXPECT_TRUE(form->DBEditNimi->dataField().isEmpty());
        EXPECT_TRUE(form->DBEditNimi->text().isEmpty());
        EXPECT_EQ(form->fieldForm()->count(), 0);
        // The failed statement stays in the edit, where the user can correct it.
        EXPECT_EQ(form->EditHakuehto->text(), QString::fromUtf8(c.sql));
    }
}

TEST_F(WindowTest, ANewQueryDropsUnappliedEditsWhenTheUserDiscardsThem) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    // The question before the drop; Discard goes on as before.
    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Discard;
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Changed"));
    // Posting moves the edit into the change log, which is what the question is about; the
    // database has not seen it yet.
    cds.post();
    ASSERT_EQ(cds.changeCount(), 1);
    form->ButtonHAE->click();
    // Asked once, with the number of pending changes: one posted row gives 1.
    EXPECT_EQ(pendingQuestions, QList<int>{1});
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(), QStringLiteral("Aalto Aino"));
    // Update was not clicked, so the table kept its value all along.
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Aalto Aino");
}

TEST_F(WindowTest, StartFailsWhenTheWindowCannotBeBuilt) {
    // The default statement works on this table, but the name edit is bound to NIMI, which is
    // missing here.
    test::TestDatabase noNimi({"create table LIR (ID integer not null, NAME varchar(10))"});
    // The last case has a path of blanks only, which counts as no path and is refused with its own
    // message.
    const struct {
        const char* name;
        InstallationSettings settings;
        const char* message; // empty: any database message
    } cases[] = {
        {"no NIMI column", settingsFor(noNimi), "DBEditNimi: Field 'NIMI' not found"},
        {"missing database",
         {{workDir.filePath(QStringLiteral("nowhere/none.fdb")), QStringLiteral("sysdba"),
           QStringLiteral("masterkey")}},
         ""},
        {"empty path",
         {{QStringLiteral("  "), QStringLiteral("sysdba"), QStringLiteral("x")}},
         "Missing Database property"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The constructor is called directly so that its exception reaches the test. An
            // exception of a type other than EDatabaseError is not caught here and fails the test
            // as well.
            TFormLirko form(c.settings);
            // FAIL leaves the test at once, so the remaining cases do not run after it.
            FAIL() << "the window should not be built";
        } catch (const EDatabaseError& error) {
            if (*c.message != '\0')
                EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            else
                EXPECT_FALSE(error.message().isEmpty());
            // The password is part of the settings, and a connection error must not repeat it to
            // the user.
            EXPECT_FALSE(error.message().contains(QStringLiteral("masterkey")));
        }
        // C++ does not run the destructor of an object whose constructor threw, so the save at
        // exit must not have happened and no snapshot may exist.
        EXPECT_FALSE(QFile::exists(lirXml())) << "the destroy sequence must not run";
    }
}

TEST_F(WindowTest, ClosingSavesTheCacheAndTheNextStartShowsIt) {
    test::TestDatabase db(test::kWindowLirTable);
    {
        auto form = start(db);
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Unapplied"));
        // Left pending: the save completes it first.
    }
    // The file is there only because the inner scope has ended and the form has been destroyed.
    ASSERT_TRUE(QFile::exists(lirXml()));
    // The first start reported the missing snapshot. With that removed, the second start must be
    // silent.
    errorBoxes.clear();
    auto form = start(db);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    ClientDataSet& xml = *form->ClientDataSetXML;
    ASSERT_TRUE(xml.active());
    EXPECT_EQ(xml.recordCount(), 3);
    // The snapshot carries the change log along with the rows, so the edit that was never sent
    // still counts as one change after loading.
    EXPECT_EQ(xml.changeCount(), 1);
    // The HTML page shows the snapshot; the rendering leaves the cursor on the last row.
    const QStringList lines = form->MemoHTML->lines();
    // One line opens the table, one holds the headings, three hold the rows and one closes it: 1 +
    // 1 + 3 + 1 = 6.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("<Table Width=\"100%\" Align=\"left\">"));
    EXPECT_EQ(lines[1], QStringLiteral("<TR Align=\"left\"><TH>ID</TH><TH>NIMI</TH><TH>KOODI</TH>"
                                       "<TH>PALKKA</TH><TH>HUOM</TH></TR>"));
    EXPECT_EQ(lines[2], QStringLiteral("<TR Align=\"left\"><TD>1</TD><TD>Unapplied</TD>"
                                       "<TD>HKI-01</TD><TD>3250.00</TD><TD>Arkkitehti</TD></TR>"));
    EXPECT_EQ(lines[5], QStringLiteral("</Table>"));
    // Block numbers start at 0, so 5 is the last of the six lines; the cursor stands at its
    // beginning.
    EXPECT_EQ(form->MemoHTML->textCursor().blockNumber(), 5);
    EXPECT_EQ(form->MemoHTML->textCursor().positionInBlock(), 0);
    EXPECT_EQ(xml.recNo(), 3);
    // The rendering walks through all the rows and stops past the last one, which leaves recNo at
    // 3 with eof set. Code that needs the first row must call first(), as a later test does.
    EXPECT_TRUE(xml.eof());
}

TEST_F(WindowTest, ASnapshotThatCannotBeLoadedLeavesTheViewsEmptyAndIsReplacedAtExit) {
    test::TestDatabase db(test::kWindowLirTable);
    // The cases fail at different depths: nothing to read, text that is not XML, and XML that is
    // not a data packet. Only the start of each message is compared.
    const struct {
        const char* name;
        QByteArray content;
        const char* message; // the start of the message
    } cases[] = {
        {"empty file", QByteArray(), "ClientDataSetXML: Missing data provider or data packet."},
        {"not XML", QByteArray("not a packet"), "Invalid data packet at line 1, column "},
        {"another XML", QByteArray("<?xml version=\"1.0\"?><html/>"),
         "Invalid data packet at line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(lirXml());
        // Truncating matters from the second case on, because the exit of the case before left a
        // whole packet in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closed before the start, so that the content is on disk when the form reads it.
        file.close();
        errorBoxes.clear();
        {
            auto form = start(db);
            ASSERT_EQ(errorBoxes.size(), 1);
            EXPECT_TRUE(errorBoxes[0].startsWith(QString::fromUtf8(c.message)))
                << errorBoxes[0].toStdString();
            EXPECT_FALSE(form->ClientDataSetXML->active());
            EXPECT_TRUE(form->MemoHTML->toPlainText().isEmpty());
            EXPECT_EQ(form->DBGrid2->model()->rowCount(), 0);
        }
        // Opened again only after the form's scope has ended, so this reads what the exit wrote
        // over the bad content.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("<LirkoDataPacket")) << "the exit writes the cache";
        file.close();
    }
}

TEST_F(WindowTest, WhatTheFileHoldsAfterExit) {
    test::TestDatabase db(test::kWindowLirTable);
    { auto first = start(db); } // writes the first snapshot
    // What happens to the loaded snapshot before the exit: nothing, a posted change, or a value
    // still in the cell editor.
    enum class Snapshot { Unchanged, Posted, TypedInTheGrid };
    struct Case {
        const char* name;
        // Posts "Cache" in ClientDataSetLir without sending it, so the cache has a pending change
        // at exit.
        bool changeCache;
        Snapshot snapshot;
        // The name of the first row that the next start reads. It tells which dataset was saved:
        // "Cache" comes from the query's cache, "Snapshot" from the XML page.
        const char* expectedFirstName;
        bool writeBackLeftOut;
    };
    // The cases combine changes on the two sides. The XML page wins when it alone has changes;
    // when both have them the cache wins and a warning says what was left out.
    const Case cases[] = {
        {"no change on the XML page: the cache at exit", true, Snapshot::Unchanged, "Cache", false},
        {"a posted change on the XML page, none pending in the cache: the snapshot with it", false,
         Snapshot::Posted, "Snapshot", false},
        // The write-back would lose the cache's changes, which are not in the database.
        {"a posted change on the XML page and changes pending in the cache: the cache", true,
         Snapshot::Posted, "Cache", true},
        {"a value typed on the XML page, not posted: posted and written back", false,
         Snapshot::TypedInTheGrid, "Snapshot", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created outside the inner scope, because the warning comes during the form's
        // destruction.
        test::WarningRecorder warnings;
        {
            auto form = start(db);
            ClientDataSet& cds = *form->ClientDataSetLir;
            if (c.changeCache) {
                cds.edit();
                cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Cache"));
                cds.post();
            }
            ClientDataSet& xml = *form->ClientDataSetXML;
            // The HTML rendering left the cursor on the last row, and the check below reads the
            // first one.
            xml.first();
            if (c.snapshot == Snapshot::Posted) {
                xml.edit();
                xml.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Snapshot"));
                xml.post();
            } else if (c.snapshot == Snapshot::TypedInTheGrid) {
                form->show();
                // The page must be in front before its grid can take the focus and open an editor.
                form->PageControl1->setCurrentWidget(form->TabXML);
                DBGrid* grid = form->DBGrid2;
                grid->setFocus();
                grid->setCurrentIndex(grid->model()->index(0, 1));
                QTest::keyClick(grid, Qt::Key_F2);
                ASSERT_NE(grid->cellEditor(), nullptr);
                // Selects the old name, so that the typed text replaces it and is not added to it.
                grid->cellEditor()->selectAll();
                QTest::keyClicks(grid->cellEditor(), QStringLiteral("Snapshot"));
                // The value must still be unposted here; otherwise this case would repeat the
                // posted one.
                ASSERT_EQ(xml.state(), DataSetState::dsEdit);
            }
        }
        // Both sides are compared as booleans, so a warning that should not be there fails just
        // like one that is missing.
        EXPECT_EQ(warnings.contains(QStringLiteral("not written back")), c.writeBackLeftOut)
            << warnings.text();
        // A second window reads the file that the exit above has just written, and so tests the
        // saved result through the normal load.
        auto check = start(db);
        ClientDataSet& xml = *check->ClientDataSetXML;
        ASSERT_TRUE(xml.active());
        xml.first();
        EXPECT_EQ(xml.fieldByName(QStringLiteral("NIMI")).displayText(),
                  QString::fromUtf8(c.expectedFirstName));
    }
}

TEST_F(WindowTest, AWorkingDirectoryDeletedWhileRunningWritesNothingElsewhere) {
    test::TestDatabase db(test::kWindowLirTable);
    const QString gone = workDir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    // The working directory is changed before the start, because the form is to save to the folder
    // in which it was started.
    QDir::setCurrent(gone);
    test::WarningRecorder warnings;
    {
        auto form = start(db);
        // Removed while the form still lives, so the save in its destructor meets a folder that is
        // gone.
        ASSERT_TRUE(QDir(gone).removeRecursively());
    }
    // Gives the process a working directory that exists again before the checks and the later
    // tests.
    QDir::setCurrent(workDir.path());
    // The one save of the exit failed on the file of the folder the program started in: a save
    // that went anywhere else (the file system's root, as a vanished working directory reads)
    // would have worked and said nothing.
    EXPECT_TRUE(warnings.contains(QStringLiteral("the snapshot was not saved")))
        << "the snapshot went elsewhere: " << warnings.text();
    EXPECT_FALSE(QFile::exists(lirXml()));
    // The message names the full path in the removed folder, which shows that the save kept the
    // starting folder and did not look up the working directory again.
    EXPECT_TRUE(warnings.contains(QStringLiteral("Cannot create file \"%1/lir.xml\"").arg(gone)))
        << warnings.text();
}

TEST_F(WindowTest, ReturnOnAFocusedButtonClicksThatButton) {
    // Qt has separate codes for the main Return key and the keypad's Enter, so each needs its own
    // case.
    const struct {
        const char* name;
        Qt::Key key;
    } cases[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass changes the row with ID 1 in the table, so the second gets a new
        // database.
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        form->show();
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Applied"));
        cds.post();
        // A statement with a one-row result, typed but not run. If the key also started the query,
        // the grid would show 1 row and not 3.
        form->EditHakuehto->setText(QStringLiteral("select * from lir where ID = 2"));
        form->ButtonUpdate->setFocus();
        QTest::keyClick(form->ButtonUpdate, c.key);
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Applied");
        // The query did not run again: the grid still shows the rows of the default query.
        EXPECT_EQ(gridRows(*form), 3);
    }
}

TEST_F(WindowTest, AFailedApplyIsShownAndKeepsTheChangeLog) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Lost update"));
    cds.post();
    // Changes the row behind the form's back. The cache still holds the old name as the original,
    // so the update finds no matching record.
    db.run1("update LIR set NIMI = 'Someone else' where ID = 1");
    form->ButtonUpdate->click();
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(errorBoxes[0], QStringLiteral("Record not found or changed by another user."));
    // The refused change stays in the log, so the user's work is not lost with the error.
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Someone else");

    // Run again on fresh rows (the failed change discarded when asked), the update goes
    // through and the log empties.
    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Discard;
    // Reads the row again with the other user's name, which gives the next update a current
    // original to compare with.
    form->ButtonHAE->click();
    EXPECT_EQ(pendingQuestions, QList<int>{1});
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Applied"));
    // The edit is not posted first; the button does that too.
    form->ButtonUpdate->click();
    // Still the one box from the failed update, so the second update raised none.
    EXPECT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Applied");
}

} // namespace
} // namespace lirko

namespace lirko {
namespace {

// The controls on a real database, driven by keys as a user drives them, through to Update.
TEST_F(WindowTest, KeysInTheGridAndTheNameEditReachTheTable) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid* grid = form->DBGrid1;
    // Sends text to the cell editor when one is open and to the grid otherwise. The cast gives
    // both branches the same pointer type, which the conditional needs.
    auto typeInto = [grid](const QString& text) {
        QTest::keyClicks(grid->cellEditor() ? static_cast<QWidget*>(grid->cellEditor()) : grid,
                         text);
    };

    // Change NIMI of the first row in the grid and leave the row with Down: posted.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(grid->cellEditor(), nullptr);
    grid->cellEditor()->selectAll();
    typeInto(QStringLiteral("Grid edit"));
    // Sent to the open editor, the key must take over its text, post the row and move on, all in
    // one step: record 1 becomes 2 and one change is logged.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Down);
    EXPECT_EQ(cds.recNo(), 2);
    EXPECT_EQ(cds.changeCount(), 1);

    // Down past the last row appends; typing the key and the name, then Update posts and sends.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(cds.state(), DataSetState::dsInsert);
    // recNo counts from 1 and model rows from 0, hence the subtraction; column 0 is the ID.
    grid->setCurrentIndex(grid->model()->index(cds.recNo() - 1, 0));
    typeInto(QStringLiteral("4"));
    // Tab goes on to NIMI, the next column. The target is chosen again because the typing may have
    // opened an editor.
    QTest::keyClick(grid->cellEditor() ? static_cast<QWidget*>(grid->cellEditor()) : grid,
                    Qt::Key_Tab);
    typeInto(QStringLiteral("Uusi Rivi"));

    // The name edit shows the first column (ID): typing letters there is refused with a beep.
    form->DBEditNimi->setFocus();
    QTest::keyClicks(form->DBEditNimi, QStringLiteral("abc"));
    // The edit shows the new row's ID as typed in the grid, and the refused letters leave it at 4.
    EXPECT_EQ(form->DBEditNimi->text(), QStringLiteral("4"));

    errorBoxes.clear();
    // One click posts the new row and sends both the changed and the inserted one.
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Grid edit");
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 4"), "Uusi Rivi");
}

} // namespace
} // namespace lirko

namespace lirko {
namespace {

// A binary BLOB on the page "Lomake": its edit shows the placeholder and the size, read-only;
// typing, deleting and pasting there change nothing, and an Update after changes to other
// columns (a memo among them) leaves the BLOB's bytes as they were. The grid does not edit it
// either.
TEST_F(WindowTest, ABinaryBlobInTheFormIsShownButNeverWritten) {
    test::TestDatabase db({
        "create table LIR (ID integer not null primary key, NIMI varchar(40), "
        "KUVA blob sub_type 0, MUISTIO blob sub_type 1)",
        "insert into LIR values (1, 'Aalto Aino', x'00FF0D0A', 'muistio')",
    });
    const std::string kuva = "select cast(KUVA as varchar(10) character set octets) from LIR";
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    const std::string bytes("\x00\xFF\x0D\x0A", 4);
    // Checks the stored bytes before the window touches them, so the comparison at the end has a
    // sound starting point.
    ASSERT_EQ(db.queryRaw(kuva).bytes, bytes);
    auto form = start(db);
    form->show();
    form->PageControl1->setCurrentIndex(1);
    ClientDataSet& cds = *form->ClientDataSetLir;
    ASSERT_EQ(form->fieldForm()->count(), 4);
    // Rows of the field form follow the columns of the result from 0: ID, NIMI, KUVA at 2 and
    // MUISTIO at 3.
    DBEdit* blob = form->fieldForm()->row(2).Edit;
    DBEdit* memo = form->fieldForm()->row(3).Edit;
    ASSERT_EQ(blob->dataField(), QStringLiteral("KUVA"));
    EXPECT_TRUE(blob->isReadOnly());
    EXPECT_EQ(blob->text(), QStringLiteral("(BLOB)"));
    // The size is that of the stored value, 4 bytes, and not the length of the placeholder.
    EXPECT_EQ(blob->toolTip(), QStringLiteral("4 bytes"));

    blob->setFocus();
    // Plain typing, both delete keys, cut and paste are tried in turn, since each could change the
    // text in its own way.
    QTest::keyClick(blob, Qt::Key_End);
    QTest::keyClicks(blob, QStringLiteral("zz"));
    QTest::keyClick(blob, Qt::Key_Backspace);
    QTest::keyClick(blob, Qt::Key_Delete);
    QTest::keyClick(blob, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(blob, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(blob->text(), QStringLiteral("(BLOB)"));
    EXPECT_FALSE(blob->textModified());
    // Even an edit state without a changed value would be wrong, because a later post would then
    // involve this row.
    EXPECT_EQ(cds.state(), DataSetState::dsBrowse) << "typing into the BLOB started an edit";

    // A memo keeps its text editing.
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(memo->text(), QStringLiteral("muistio"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, QStringLiteral(" 2"));
    // Moving from the changed memo into the BLOB's edit must keep the row in edit state and the
    // placeholder as it was.
    blob->setFocus();
    EXPECT_EQ(cds.state(), DataSetState::dsEdit);
    EXPECT_EQ(blob->text(), QStringLiteral("(BLOB)"));

    // The grid offers no editor for either large object.
    const QAbstractItemModel* model = form->DBGrid1->model();
    // Model columns 2 and 3 are KUVA and MUISTIO. The memo can be edited in the form but not in
    // the grid.
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable);

    errorBoxes.clear();
    // Posts the memo's change and sends it, which writes the row while the BLOB is part of it.
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(db.queryText("select MUISTIO from LIR"), "muistio 2");
    // The placeholder must not have gone to the table in place of the bytes.
    EXPECT_EQ(db.queryRaw(kuva).bytes, bytes);
}

} // namespace
} // namespace lirko
