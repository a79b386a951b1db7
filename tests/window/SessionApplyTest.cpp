// "&Update" held by a row another user's transaction has locked, through the test server: while
// the apply waits, the actions that would touch the rows or the connection are disabled, and
// they come back once the other transaction lets the apply end.
#include "app/LirkoForm.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/ConnectionSession.h"
#include "data/sql/SQLConnection.h"
#include "support/ConnectionSetup.h"
#include "support/LockWait.h"
#include "support/QtPrinters.h"
#include "support/ServerDatabase.h"
#include "window/SessionParts.h"
#include "window/WindowFixture.h"

#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace lirko {
namespace {

class SessionApplyTest : public test::WindowFixture {};

TEST_F(SessionApplyTest, WhileAnApplyWaitsForALockedRowTheActionsAreDisabled) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    test::ServerDatabase database(server, "session-apply");
    ASSERT_TRUE(database.created());
    test::makeWindowLirTable(database.location(), password);
    auto form = std::make_unique<TFormLirko>(InstallationSettings{
        {QString::fromStdString(database.location()), QStringLiteral("SYSDBA"), password}});
    form->FormCreate();
    form->show();
    errorBoxes.clear(); // the first start's missing lir.xml
    ClientDataSet& cds = *form->ClientDataSetLir;
    changeNimi(cds, 2, QStringLiteral("Muutettu 2"));
    const QStringList before = test::enabledParts(*form);
    ASSERT_TRUE(before.contains(QStringLiteral("ButtonUpdate")));

    SQLConnection other(QStringLiteral("Other"));
    test::applyProgramSettings(other, database.location(), QStringLiteral("SYSDBA"), password);
    test::holdLock(other, "update LIR set HUOM = 'toinen' where ID = 2");
    std::atomic<bool> looked{false};
    std::atomic<bool> lockSeen{false};
    std::thread watcher([&] {
        lockSeen = test::waitUntilAStatementWaitsForALock(database.location(), password);
        looked = true;
    });

    QStringList during;
    std::optional<SessionJob> jobDuring;
    bool ended = false;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!looked || ended)
            return;
        ended = true;
        during = test::enabledParts(*form);
        jobDuring = form->session().running();
        // The button stays enabled: a click meanwhile is refused, and no second apply starts.
        form->ButtonUpdate->click();
        other.rollback();
    });
    user.start();
    form->ButtonUpdate->click();
    user.stop();
    watcher.join();

    EXPECT_TRUE(lockSeen) << "the server never showed the statement waiting";
    EXPECT_TRUE(ended);
    EXPECT_EQ(jobDuring, SessionJob::Apply);
    EXPECT_EQ(during, QStringList{QStringLiteral("ButtonUpdate")})
        << "always enabled: its handler refuses a click; nothing else enabled while the apply "
           "waited";
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_FALSE(form->session().busy());
    EXPECT_EQ(test::enabledParts(*form), before);
    other.close();
    form.reset();
}

} // namespace
} // namespace lirko
