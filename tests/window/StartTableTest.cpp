// The window on a database the command line named, the table chooser (Ctrl+T), the query edit's
// completion and history, and the modes of the files it writes.
#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/TableChooser.h"
#include "components/queryedit/QueryEditAssist.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLQuery.h"
#include "snapshot/PacketPreload.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lirko {
namespace {

// Drives a whole TFormLirko over test databases and checks what the user would see: the query
// text, the grid's rows, the bound field, the messages and the file left behind. A test makes its
// database, starts a window with or without a request, then acts through keys, clicks or direct
// calls. The fixture collects messages in errorBoxes and answers the question about pending
// changes with pendingAnswer, so both are set or cleared before the action they concern. The table
// chooser is modal and blocks its caller, so its answer has to be queued before it opens.
class StartTableTest : public test::WindowFixture {
protected:
    // Builds the window and then runs its create sequence by hand, as the constructor alone does
    // not load the data. The terminating flag belongs to the one Application that the tests share,
    // so it is cleared first. The null argument means no preload: lir.xml is read only when the
    // create sequence loads it.
    std::unique_ptr<TFormLirko> startOn(const test::TestDatabase& db, const StartRequest& request) {
        Application::instance()->setTerminating(false);
        auto form = std::make_unique<TFormLirko>(settingsFor(db), nullptr, request);
        form->FormCreate();
        return form;
    }

    static int gridRows(const TFormLirko& form) { return form.DBGrid1->model()->rowCount(); }

    // Answers the next table chooser that opens: the filter typed, then Return. The timer goes
    // with the test, so a chooser that never opened fails this test only.
    void chooseWhenOpen(const QString& filter) {
        // Drops the handler of an earlier call. Otherwise a second chooser in the same test would
        // be answered by both handlers, the old filter first.
        chooserTimer.disconnect();
        chooserTimer.setSingleShot(true);
        QObject::connect(&chooserTimer, &QTimer::timeout, [filter] {
            // The cast gives null both when no modal widget is open and when the open one is
            // another dialog.
            auto* chooser = dynamic_cast<TableChooser*>(QApplication::activeModalWidget());
            if (chooser == nullptr) {
                ADD_FAILURE() << "no table chooser open";
                return;
            }
            chooser->filterEdit()->setText(filter);
            QTest::keyClick(chooser->filterEdit(), Qt::Key_Return);
        });
        // A zero timeout fires as soon as events are next processed, which should be inside the
        // chooser's own loop. Nothing between this call and the opening may process events.
        chooserTimer.start(0);
    }

    // Ctrl+T is the window's key: it works while the window is the active one. The chooser it
    // opens is answered with the filter and Return.
    void pressCtrlT(TFormLirko& form, const QString& filter) {
        form.activateWindow();
        // A fatal failure here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Queued after the wait above, since that wait processes events and could fire the timer
        // before any chooser is open.
        chooseWhenOpen(filter);
        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    }

    QTimer chooserTimer;

    static mode_t modeOf(const QString& path) {
        // Zeroed, so that a failed stat gives mode 0 and not a random value.
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Drops the file type and keeps the permission bits: a regular file's 0100600 becomes
        // 0600.
        return info.st_mode & 07777;
    }
};

TEST_F(StartTableTest, ATableNamedOnTheCommandLineIsShownWhateverItsColumns) {
    test::TestDatabase db(test::kEmployeeTables);
    // Typed in lower case: found in the catalog as the database stores it.
    auto form = startOn(db, {true, QStringLiteral("employee")});
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from EMPLOYEE"));
    EXPECT_EQ(gridRows(*form), 3);
    // The edit takes a column of the table shown, whatever its own name says.
    EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("EMP_NO"));
    EXPECT_EQ(form->DBEditNimi->text(), QStringLiteral("2"));
    EXPECT_EQ(form->fieldForm()->count(), 5);
    EXPECT_FALSE(form->choosesTableAtStart());
    // A named database in a folder without lir.xml: nothing to say.
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// A named database in a folder whose lir.xml is empty: no snapshot, and nothing said of it.
TEST_F(StartTableTest, ANamedStartOverAnEmptyLirXmlSaysNothing) {
    test::TestDatabase db(test::kEmployeeTables);
    QFile empty(lirXml());
    // Opening for writing is enough to leave a file of zero bytes.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    auto form = startOn(db, {true, QStringLiteral("EMPLOYEE")});
    EXPECT_EQ(gridRows(*form), 3);
    EXPECT_FALSE(form->ClientDataSetXML->active());
    // The same empty file gives an error box in a start that names no database; naming one is what
    // silences it.
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// Only a table or view of the database is queried: the text of anything else is said and never
// run, and the chooser opens instead.
TEST_F(StartTableTest, ATableTheDatabaseLacksIsSaidAndTheChooserOpens) {
    test::TestDatabase db(test::countedTableSql(
        "LIR", {"ID integer not null primary key", "NIMI varchar(40) not null"}));
    db.run({"insert into LIR values (1, 'a')", "insert into LIR values (5, 'b')"});
    // Taken after the inserts, so that the comparison below covers the start alone.
    const std::int64_t before = test::executionCount(db);
    auto form = startOn(db, {true, QStringLiteral("LIR where ID < 3")});
    EXPECT_TRUE(form->choosesTableAtStart());
    EXPECT_FALSE(form->ClientDataSetLir->active());
    EXPECT_TRUE(form->EditHakuehto->text().isEmpty());
    // The typed text would make a valid query after "select * from ", so only an unchanged count
    // shows that it was not run.
    EXPECT_EQ(test::executionCount(db), before);
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(errorBoxes[0],
              QStringLiteral("The database has no table or view 'LIR where ID < 3'"));

    form->show();
    // Comes before ShowTableChooser, which does not return until the chooser is answered.
    chooseWhenOpen(QStringLiteral("LIR"));
    form->ShowTableChooser();
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from LIR"));
    // Both rows, 1 and 5: the condition ID < 3 from the command line would have left only the
    // first.
    EXPECT_EQ(gridRows(*form), 2);
}

TEST_F(StartTableTest, ADatabaseWithoutLirOpensEmptyForTheChooser) {
    test::TestDatabase db(test::kEmployeeTables);
    auto form = startOn(db, {true, QString()});
    EXPECT_TRUE(form->choosesTableAtStart());
    EXPECT_FALSE(form->ClientDataSetLir->active());
    EXPECT_TRUE(form->EditHakuehto->text().isEmpty());
    EXPECT_TRUE(form->DBEditNimi->dataField().isEmpty());
    // No "Table unknown", and nothing of the missing lir.xml.
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();

    form->show();
    // Part of a name in lower case is enough for the filter to reach PHONE_LIST.
    chooseWhenOpen(QStringLiteral("phone"));
    form->ShowTableChooser();
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from PHONE_LIST"));
    EXPECT_EQ(gridRows(*form), 3);
    EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("EMP_NO"));
    // The chooser's statement enters the history although nobody typed it.
    EXPECT_EQ(form->queryAssist()->history().entries().first(),
              QStringLiteral("select * from PHONE_LIST"));
}

TEST_F(StartTableTest, ANamedDatabaseWithLirStartsWithTheDefaultQuery) {
    test::TestDatabase db(test::countedTableSql(
        "LIR", {"ID integer not null primary key", "NIMI varchar(40) not null"}));
    db.run1("insert into LIR values (1, 'a')");
    // The start is judged by the difference from here, so whatever the setup adds to the count
    // does not matter.
    const std::int64_t before = test::executionCount(db);
    auto form = startOn(db, {true, QString()});
    EXPECT_FALSE(form->choosesTableAtStart());
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from lir"));
    EXPECT_EQ(test::executionCount(db) - before, 3);
    // The table has a NIMI column, yet with a named database the edit is bound to ID.
    EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("ID"));
}

TEST_F(StartTableTest, CtrlTAsksAboutPendingChangesAsHaeDoes) {
    test::TestDatabase db(test::kWindowLirTable);
    // Puts the employee tables beside LIR in one database, so that the chooser has another table
    // to go to.
    db.run(test::kEmployeeTables);
    auto form = start(db);
    form->show();
    form->ClientDataSetLir->edit();
    form->ClientDataSetLir->fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("X"));
    // Posting keeps the change in the client dataset, not in the database, and this is what makes
    // it pending.
    form->ClientDataSetLir->post();

    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Cancel;
    pressCtrlT(*form, QStringLiteral("DEPARTMENT"));
    EXPECT_EQ(pendingQuestions, QList<int>{1});
    // Cancel must lose nothing: the change is still pending and the grid still holds the three
    // rows of LIR.
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 1);
    EXPECT_EQ(gridRows(*form), 3);

    pendingAnswer = PendingAnswer::Discard;
    pressCtrlT(*form, QStringLiteral("DEPARTMENT"));
    // Cancel left the change pending, so the second Ctrl+T has to ask again. The extra parentheses
    // keep the preprocessor from splitting the macro's argument at the comma inside the braces.
    EXPECT_EQ(pendingQuestions, (QList<int>{1, 1}));
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from DEPARTMENT"));
    EXPECT_EQ(gridRows(*form), 2);
    EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("DEPT_NO"));
}

TEST_F(StartTableTest, CancelAtTheQuestionKeepsTheEditAsItWas) {
    test::TestDatabase db(test::kWindowLirTable);
    db.run(test::kEmployeeTables);
    auto form = start(db);
    form->show();
    // Typed, not run yet.
    form->EditHakuehto->setText(QStringLiteral("select ID from lir where ID > 1"));
    form->ClientDataSetLir->edit();
    form->ClientDataSetLir->fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("X"));
    form->ClientDataSetLir->post();

    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Cancel;
    pressCtrlT(*form, QStringLiteral("DEPARTMENT"));
    EXPECT_EQ(pendingQuestions, QList<int>{1});
    // The chooser's statement must not replace typed text until the question is answered, or
    // Cancel would lose what the user wrote.
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select ID from lir where ID > 1"));
    EXPECT_FALSE(form->queryAssist()->history().entries().contains(
        QStringLiteral("select * from DEPARTMENT")));
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 1);
    // Still the rows of the start's query, as the typed one was never run.
    EXPECT_EQ(gridRows(*form), 3);
}

// "&Hae" remembers the statement it runs, also one that fails, but not one that a Cancel at the
// question about pending changes kept from running.
TEST_F(StartTableTest, HaeRemembersWhatItRan) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    form->ClientDataSetLir->edit();
    form->ClientDataSetLir->fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("X"));
    form->ClientDataSetLir->post();
    // Looks for the whole statement, character for character, and reads the history anew at each
    // call.
    const auto remembered = [&form](const char* text) {
        return form->queryAssist()->history().entries().contains(QString::fromUtf8(text));
    };

    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Cancel;
    form->EditHakuehto->setText(QStringLiteral("select ID from lir"));
    form->ButtonHAE->click();
    EXPECT_EQ(pendingQuestions, QList<int>{1});
    EXPECT_FALSE(remembered("select ID from lir"));

    // With Discard the change no longer holds the statement back, so it reaches the database and
    // fails there.
    pendingAnswer = PendingAnswer::Discard;
    // Cleared so that the count below is of this statement's error alone.
    errorBoxes.clear();
    form->EditHakuehto->setText(QStringLiteral("select * from NO_SUCH_TABLE"));
    form->ButtonHAE->click();
    EXPECT_EQ(errorBoxes.size(), 1);
    EXPECT_TRUE(remembered("select * from NO_SUCH_TABLE"));
}

TEST_F(StartTableTest, CompletionNamesTablesAndTheirColumns) {
    test::TestDatabase db(test::kEmployeeTables);
    // Opens DEPARTMENT, a table that none of the statements below reads, so completion has to take
    // its columns from the statement. DEP would fit both DEPT_NO and DEPARTMENT of the open table,
    // but the view named in the text decides.
    auto form = startOn(db, {true, QStringLiteral("DEPARTMENT")});
    form->show();
    form->EditHakuehto->setFocus();
    struct Case {
        const char* name;
        QString typed;
        QString completed;
    };
    const Case cases[] = {
        {"a table after FROM", "select * from emp", "select * from EMPLOYEE"},
        {"a column of the table named", "select last from EMPLOYEE",
         "select LAST_NAME from EMPLOYEE"},
        {"a view's column", "select * from PHONE_LIST where DEP",
         "select * from PHONE_LIST where DEPARTMENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->EditHakuehto->setText(c.typed);
        // Finds where the word to complete ends. In "select last from EMPLOYEE" the match is at
        // 11, just after "last"; the other statements have no match, give -1, and the cursor goes
        // to their end, 17 for "select * from emp".
        const qsizetype end = c.typed.indexOf(QStringLiteral(" from EMPLOYEE"));
        form->EditHakuehto->setCursorPosition(static_cast<int>(end >= 0 ? end : c.typed.size()));
        QTest::keyClick(form->EditHakuehto, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(form->EditHakuehto->text(), c.completed);
    }
    // Completion says nothing (and a named database without lir.xml neither).
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

TEST_F(StartTableTest, HaeRemembersTheStatementsOfThisDatabase) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    form->EditHakuehto->setFocus();
    form->EditHakuehto->setText(QStringLiteral("select ID from lir"));
    form->ButtonHAE->click();
    form->EditHakuehto->setText(QStringLiteral("select NIMI from lir"));
    // Run with Return where the first was run by the button: both ways must reach the history.
    QTest::keyClick(form->EditHakuehto, Qt::Key_Return);
    // The first window has to be gone before the next start, so the history can only come from
    // what outlives a window.
    form.reset();

    auto again = start(db);
    again->show();
    again->EditHakuehto->setFocus();
    // Up goes back in time, the newest statement first.
    QTest::keyClick(again->EditHakuehto, Qt::Key_Up);
    EXPECT_EQ(again->EditHakuehto->text(), QStringLiteral("select NIMI from lir"));
    QTest::keyClick(again->EditHakuehto, Qt::Key_Up);
    EXPECT_EQ(again->EditHakuehto->text(), QStringLiteral("select ID from lir"));
    // Escape leaves the history and brings back the text that stood there before the first Up,
    // here the default query.
    QTest::keyClick(again->EditHakuehto, Qt::Key_Escape);
    EXPECT_EQ(again->EditHakuehto->text(), QStringLiteral("select * from lir"));
}

TEST_F(StartTableTest, TheSnapshotIsTheUsersAloneUnlessItsModeWasChosen) {
    test::TestDatabase db(test::kWindowLirTable);
    // The window is closed as soon as it has started; its exit is what writes lir.xml.
    start(db).reset();
    ASSERT_TRUE(QFile::exists(lirXml()));
    EXPECT_EQ(modeOf(lirXml()), 0600u);

    // The mode is set by chmod, which the umask does not alter, so the file has exactly 0640
    // before the next exit.
    ASSERT_EQ(::chmod(QFile::encodeName(lirXml()).constData(), 0640), 0);
    start(db).reset();
    // The second exit writes the snapshot again and must keep the group's read permission, not go
    // back to 0600.
    EXPECT_EQ(modeOf(lirXml()), 0640u);
}

} // namespace
} // namespace lirko
