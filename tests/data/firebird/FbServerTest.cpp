// Client/server paths against the throw-away server of scripts/fbserver.sh.
#include "core/Exceptions.h"
#include "data/sql/SQLConnection.h"
#include "support/ClosedPort.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// Opens the connection and gives back the error's text. Only EDatabaseError is caught; another
// exception leaves the helper and fails the test.
QString connectFailure(SQLConnection& connection) {
    try {
        connection.open();
    } catch (const EDatabaseError& error) {
        return error.message();
    }
    // An open that succeeds gives this marker, which matches none of the expected texts, so a
    // missing failure shows up in the comparison.
    return QStringLiteral("<open>");
}

// The database path does not exist either, so the expected text also shows that the login is
// refused before the path matters.
TEST(FbServer, WrongPasswordGivesTheServerText) {
    const auto server = test::TestServer::fromEnvironment();
    // Without a server the test fails here instead of being skipped.
    ASSERT_NE(server.port, 0);
    SQLConnection connection;
    test::applyProgramSettings(connection, server.databaseString("/nonexistent/lir.fdb"),
                               QStringLiteral("SYSDBA"), QStringLiteral("not-the-password"));
    EXPECT_EQ(connectFailure(connection),
              "Your user name and password are not defined. Ask your database administrator to "
              "set up a Firebird login.");
    EXPECT_FALSE(connection.connected());
}

// The start and the end of the client's message are checked separately, which leaves the wording
// between them open.
TEST(FbServer, UnreachablePortGivesTheClientText) {
    SQLConnection connection;
    // A port on the loopback address that this test holds and nobody listens on.
    const test::ClosedPort closedPort;
    ASSERT_NE(closedPort.port(), 0);
    test::applyProgramSettings(connection,
                               "127.0.0.1/" + std::to_string(closedPort.port()) + ":/x.fdb");
    const QString message = connectFailure(connection);
    EXPECT_TRUE(message.startsWith("Unable to complete network request to host \"127.0.0.1\"."))
        << message.toStdString();
    EXPECT_TRUE(message.contains("Failed to establish a connection.")) << message.toStdString();
}

// The database name is a bare path, so host and port can only come from the two parameters.
TEST(FbServer, HostNameAndPortParametersReachTheServer) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    // With an empty directory the path would point into the root of the file system.
    ASSERT_FALSE(server.dataDirectory.empty());
    const std::string path = server.dataDirectory + "/hostname-test.fdb";
    SQLConnection creator;
    test::applyProgramSettings(creator, path, "SYSDBA", QString::fromStdString(server.password));
    creator.params().setValue("HostName", "127.0.0.1");
    creator.params().setValue("Server Port", QString::number(server.port));
    // The server refuses a path it cannot open; a failure names the path, never the password.
    const QString message = connectFailure(creator);
    // The file is never created here. Its name in the error shows that the request got as far as
    // opening it.
    EXPECT_TRUE(message.contains("hostname-test.fdb")) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromStdString(server.password)));
}

} // namespace
} // namespace lirko
