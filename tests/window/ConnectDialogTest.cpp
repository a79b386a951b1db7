// A connect that fails asks instead of ending: at a start that named a database, and from the
// window with Open database (Ctrl+O). The dialog is answered through its test hook; the rows and
// the database are read back.
#include "components/dialogs/ConnectDialog.h"

#include "app/LirkoForm.h"
#include "app/StartConnect.h"
#include "components/dialogs/RecentDatabases.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "snapshot/PacketPreload.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Replaces the dialog by a hook: each request is recorded in asked and answered with the next
// entry of answers. A test therefore queues its answers before the step that asks, and the size of
// asked tells how often it was asked.
class ConnectDialogTest : public test::WindowFixture {
protected:
    QList<ConnectRequest> asked;
    // An entry of nullopt is Cancel. An empty list means that no dialog is expected.
    QList<std::optional<ConnectValues>> answers;

    void SetUp() override {
        WindowFixture::SetUp();
        // The recent databases are kept in a file, so entries left by another test would show up
        // in the lists compared below.
        QFile::remove(RecentDatabases::filePath());
        setConnectDialogHook([this](const ConnectRequest& request) {
            asked << request;
            if (answers.isEmpty()) {
                ADD_FAILURE() << "an unexpected connect dialog";
                // ADD_FAILURE does not leave the function, so Cancel is returned to end the
                // asking; otherwise a failing connect could ask again and again.
                return std::optional<ConnectValues>();
            }
            return answers.takeFirst();
        });
    }
    void TearDown() override {
        // The hook captures this fixture and must not outlive it.
        setConnectDialogHook({});
        WindowFixture::TearDown();
    }
    static std::unique_ptr<snapshot::PacketPreload> noPreload() { return nullptr; }
    // The flag named tells whether the start was given a database, which decides if a failed
    // connect asks or throws. Exceptions go through to the test.
    std::unique_ptr<TFormLirko> startAsking(const InstallationSettings& settings, bool named) {
        Application::instance()->setTerminating(false);
        auto form = buildWindowAsking(settings, {named, QString()}, &noPreload);
        form->FormCreate();
        return form;
    }
    static ConnectValues valuesFor(const test::TestDatabase& db) {
        return connectValuesOf(settingsFor(db));
    }
};

TEST_F(ConnectDialogTest, AStartOnANamedDatabaseThatCannotConnectAsksUntilItDoes) {
    test::TestDatabase db(test::kWindowLirTable);
    InstallationSettings settings = settingsFor(db);
    // Kept before the path is overwritten, as the recent list must end up with this one.
    const QString good = settings.database;
    settings.database = workDir.filePath(QStringLiteral("missing.fdb"));
    // One answer only: if the corrected values did not connect, the second question would find the
    // list empty and fail the test.
    answers << valuesFor(db);
    auto form = startAsking(settings, true);
    ASSERT_EQ(asked.size(), 1);
    // The database's own message; the values as tried, to correct.
    EXPECT_FALSE(asked[0].message.isEmpty());
    EXPECT_TRUE(asked[0].message.contains(QStringLiteral("missing.fdb")))
        << asked[0].message.toStdString();
    EXPECT_EQ(asked[0].values.database, settings.database);
    EXPECT_EQ(asked[0].values.userName, QStringLiteral("sysdba"));
    EXPECT_FALSE(asked[0].passwordRefused);
    // The start goes on as asked: the default query's rows.
    EXPECT_EQ(form->ClientDataSetLir->recordCount(), 3);
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from lir"));
    // Only the database that connected is remembered, not the missing one tried first.
    EXPECT_EQ(RecentDatabases::load(), QStringList{good});
}

TEST_F(ConnectDialogTest, CancelEndsTheStartWithoutABoxAndAStartWithoutArgumentsNeverAsks) {
    test::TestDatabase db(test::kWindowLirTable);
    InstallationSettings settings = settingsFor(db);
    settings.database = workDir.filePath(QStringLiteral("missing.fdb"));
    answers << std::nullopt;
    // Cancel ends the start with EAbort, which is how it differs from the database error expected
    // below.
    EXPECT_THROW(startAsking(settings, true), EAbort);
    EXPECT_EQ(asked.size(), 1);
    // The start without arguments keeps its end: the error goes on to the last-chance box.
    asked.clear();
    // Caught by hand, since the message is checked and an EAbort must be told apart. No answer is
    // left in the queue, so a dialog here would fail as well.
    try {
        startAsking(settings, false);
        ADD_FAILURE() << "the start went on";
    } catch (const EAbort&) {
        ADD_FAILURE() << "the start without arguments was cancelled";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("missing.fdb")));
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(RecentDatabases::load().isEmpty());
}

TEST_F(ConnectDialogTest, AfterARefusedPasswordTheFocusIsInThePasswordField) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"refused", true}, {"another failure", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectDialog dialog({{QStringLiteral("host:/db.fdb"),
                               QStringLiteral("me"),
                               QStringLiteral("secret"),
                               {},
                               {},
                               false},
                              QStringLiteral("Your user name and password are not defined."),
                              c.refused,
                              {QStringLiteral("/a.fdb"), QStringLiteral("/b.fdb")}});
        dialog.show();
        // Focus is reported only for an active window. Without the wait and the activation
        // focusWidget could be null, and the case that expects the focus elsewhere would pass for
        // no reason.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QApplication::processEvents();
        // Checks both ways: a refused login puts the focus in the password field, another failure
        // must not.
        EXPECT_EQ(QApplication::focusWidget() == dialog.passwordEdit(), c.refused);
        EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.message(), QStringLiteral("Your user name and password are not defined."));
        // The two recent paths only: the database tried is shown for editing but does not become a
        // third entry.
        EXPECT_EQ(dialog.databaseBox()->count(), 2);
        EXPECT_EQ(dialog.values().database, QStringLiteral("host:/db.fdb"));
        EXPECT_EQ(dialog.values().password, QStringLiteral("secret"));
    }
    // The refusal is recognised from the text of the message, also when more text follows the
    // first sentence.
    EXPECT_TRUE(isLoginRefused(QStringLiteral(
        "Your user name and password are not defined. Ask your database administrator to set "
        "up a Firebird login.")));
}

TEST_F(ConnectDialogTest, OpenDatabaseReplacesTheDatabaseAfterAskingAboutPendingChanges) {
    test::TestDatabase first(test::kWindowLirTable);
    // One row with ID 10 against the first database's three, so the row count alone tells which
    // database was read.
    test::TestDatabase second({"create table LIR (ID integer not null primary key, "
                               "NIMI varchar(40))",
                               "insert into LIR values (10, 'Toinen kanta')"});
    auto form = start(first);
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Lähetetty"));
    cds.post();
    auto* open = form->findChild<QAction*>(QStringLiteral("ActionOpenDatabase"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

    // A database that cannot be opened: asked again with its message; Cancel then keeps the
    // first database working.
    ConnectValues wrong = valuesFor(second);
    wrong.database = workDir.filePath(QStringLiteral("missing.fdb"));
    // The first trigger uses up both answers: the wrong path fails and asks again, then Cancel
    // gives up.
    answers << wrong << std::nullopt;
    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Apply;
    errorBoxes.clear();
    open->trigger();
    ASSERT_EQ(asked.size(), 2);
    // The first question follows no failure, so it has no message and offers the database now
    // open.
    EXPECT_TRUE(asked[0].message.isEmpty());
    EXPECT_EQ(asked[0].values.database, QString::fromStdString(first.path()));
    EXPECT_TRUE(asked[1].message.contains(QStringLiteral("missing.fdb")));
    // The pending change was applied to the first database before the switch was tried, so it is
    // stored even though the switch was given up.
    EXPECT_EQ(first.queryText("select NIMI from LIR where ID = 1"), "Lähetetty");
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    // Runs the query again to show that the first connection survived the failed attempt.
    form->ButtonHAE->click();
    EXPECT_EQ(cds.recordCount(), 3);

    asked.clear();
    answers << valuesFor(second);
    open->trigger();
    ASSERT_EQ(asked.size(), 1);
    // The same dataset object now holds the second database's rows, so the reference taken at the
    // start stays usable.
    EXPECT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(),
              QStringLiteral("Toinen kanta"));
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from lir"));
    // Changes go to the database opened now.
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Muutettu"));
    cds.post();
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(second.queryText("select NIMI from LIR where ID = 10"), "Muutettu");
    EXPECT_EQ(first.queryText("select count(*) from LIR"), "3");
    // The database opened last stands first in the list.
    EXPECT_EQ(RecentDatabases::load().first(), QString::fromStdString(second.path()));
}

} // namespace
} // namespace lirko
