// A start on a server database with a wrong password asks with the focus for the password, and
// goes on with the corrected one; the wire encryption asked for reaches the server.
#include "app/LirkoForm.h"
#include "app/StartConnect.h"
#include "components/dialogs/ConnectDialog.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLConnection.h"
#include "snapshot/PacketPreload.h"
#include "support/ConnectionSetup.h"
#include "support/ServerDatabase.h"
#include "window/WindowFixture.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

class ConnectServerTest : public test::WindowFixture {
protected:
    void TearDown() override {
        // The hook a test installs captures that test's locals by reference, so it must be cleared
        // before another test could call it with those locals gone.
        setConnectDialogHook({});
        WindowFixture::TearDown();
    }
};

TEST_F(ConnectServerTest, AWrongPasswordIsAskedForAgainAndTheStartGoesOn) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    test::ServerDatabase database(server, "connect");
    ASSERT_TRUE(database.created());
    test::makeWindowLirTable(database.location(), password);
    QList<ConnectRequest> asked;
    // Stands in for the dialog: it records the request, then answers with the values it was given,
    // changing just the password and the encryption flag. The database and user of the settings
    // thus carry over to the second attempt.
    setConnectDialogHook([&](const ConnectRequest& request) {
        asked << request;
        ConnectValues corrected = request.values;
        corrected.password = password;
        corrected.wireCryptRequired = true;
        return std::optional<ConnectValues>(corrected);
    });
    const InstallationSettings settings{{QString::fromStdString(database.location()),
                                         QStringLiteral("SYSDBA"), QStringLiteral("not it")}};
    Application::instance()->setTerminating(false);
    // The last argument supplies a null preload, so this start runs without a packet read ahead.
    auto form = buildWindowAsking(settings, {true, QString()},
                                  [] { return std::unique_ptr<snapshot::PacketPreload>(); });
    form->FormCreate();
    // One request means the corrected password was accepted at once; a second would mean it was
    // refused too. The assertion also guards asked[0] below.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].passwordRefused) << asked[0].message.toStdString();
    EXPECT_EQ(asked[0].values.password, QStringLiteral("not it"));
    EXPECT_EQ(form->ClientDataSetLir->recordCount(), 3);
    // The flag set in the hook has to end up as a connection parameter, which is what the driver
    // reads.
    EXPECT_EQ(form->SQLConnectionLir->params().value(u"WireCrypt"), QStringLiteral("Required"));
}

// The client takes the setting for the one attachment: a client that refuses encryption meets a
// server that requires it, and one that requires it connects.
TEST_F(ConnectServerTest, TheWireCryptSettingReachesTheServer) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    test::ServerDatabase database(server, "wirecrypt");
    ASSERT_TRUE(database.created());
    const struct {
        const char* name;
        const char* wireCrypt;
        bool connects;
    } cases[] = {
        {"required", "Required", true},
        {"the client's own", "", true},
        {"disabled", "Disabled", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SQLConnection connection(QStringLiteral("Connection"));
        test::applyProgramSettings(connection, database.location(), QStringLiteral("SYSDBA"),
                                   password);
        // An empty setting adds no line at all, which leaves the choice to the client's own
        // configuration.
        if (*c.wireCrypt) {
            // setLines replaces the whole list, so the lines are read, extended and set back;
            // otherwise the database, user and password would be lost.
            QStringList lines = connection.params().lines();
            lines << QStringLiteral("WireCrypt=") + QString::fromLatin1(c.wireCrypt);
            connection.params().setLines(lines);
        }
        try {
            // Both outcomes are checked: an open that succeeds for "disabled" fails the
            // expectation after it, and an exception in the other two cases fails the one in the
            // handler.
            connection.open();
            EXPECT_TRUE(c.connects);
            EXPECT_TRUE(connection.executeQuery(QStringLiteral("select 1 from rdb$database")));
        } catch (const EDatabaseError& error) {
            EXPECT_FALSE(c.connects) << error.message().toStdString();
            // The text must speak of encryption, so that a refusal for some other reason, such as
            // a wrong password, does not pass as the expected one.
            EXPECT_TRUE(error.message().contains(QStringLiteral("encryption"), Qt::CaseInsensitive))
                << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace lirko
