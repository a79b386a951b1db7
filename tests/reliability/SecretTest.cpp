// The password of the connection never shows: not in an error message, not on standard error,
// not in a saved packet.
#include "DataChain.h"
#include "core/Exceptions.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/ClosedPort.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Both tests send one distinctive password through the connection code and then search what comes
// out for that text. The first makes four connections that must fail, each through connectWith,
// which hands back the error message and whatever reached standard error. The second opens a
// DataChain, posts a change, saves the data set in both packet formats and searches the bytes of
// each file. Both stop at once when the environment gives no server port.
const QString kWrongPassword = QStringLiteral("Wr0ng-Salasana-7319");

struct Attempt {
    QString message;
    std::string standardError;
};

// Only an Exception becomes the message; a connection that opens leaves the marker "<connected>"
// instead, so the caller can tell success from failure by the message alone.
Attempt connectWith(const std::string& database, const QString& password) {
    SQLConnection connection;
    test::applyProgramSettings(connection, database, QStringLiteral("SYSDBA"), password);
    Attempt attempt;
    // Capturing starts after the settings are applied, so the captured text covers open() alone.
    // The capture has to be ended before the next attempt, since GoogleTest allows one stderr
    // capturer at a time.
    testing::internal::CaptureStderr();
    try {
        connection.open();
        attempt.message = QStringLiteral("<connected>");
    } catch (const Exception& error) {
        attempt.message = error.message();
    }
    attempt.standardError = testing::internal::GetCapturedStderr();
    EXPECT_EQ(connection.lastErrorMessage().contains(password), false);
    return attempt;
}

TEST(Secrets, ConnectFailuresDoNotShowThePassword) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const test::TestDatabase database;
    const test::ClosedPort closedPort;
    ASSERT_NE(closedPort.port(), 0);
    const struct {
        const char* name;
        std::string database;
    } cases[] = {
        {"wrong password", server.databaseString(server.dataDirectory + "/secret-test.fdb")},
        {"no such database",
         server.databaseString(server.dataDirectory + "/" + kWrongPassword.toStdString())},
        {"unreachable port", "127.0.0.1/" + std::to_string(closedPort.port()) + ":/x.fdb"},
        {"embedded, no such file", "/nonexistent/lir.fdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Attempt attempt = connectWith(c.database, kWrongPassword);
        EXPECT_NE(attempt.message, QStringLiteral("<connected>"));
        // An empty message would pass the password search below without proving anything.
        EXPECT_FALSE(attempt.message.isEmpty());
        // Placed before the skip below, so standard error is searched in all four cases, even
        // where the password text is the database's file name.
        EXPECT_EQ(attempt.standardError.find(kWrongPassword.toStdString()), std::string::npos);
        if (std::string(c.name) == "no such database")
            continue; // the path is named on purpose: it is the database, not the password
        EXPECT_FALSE(attempt.message.contains(kWrongPassword)) << attempt.message.toStdString();
    }
}

TEST(Secrets, TheSavedSnapshotHoldsNoPassword) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    ASSERT_FALSE(server.password.empty());
    const test::TestDatabase database(
        {"create table lir (ID integer not null primary key, NIMI varchar(40))",
         "insert into lir values (1, 'yksi')"});
    // The embedded engine takes any password: use a distinctive one.
    test::DataChain chain(database.path(), kWrongPassword);
    chain.dataSet.open();
    // The posted edit gives the packet a change log entry, so both saves cover original and
    // current values.
    chain.change(1, QStringLiteral("NIMI"), QStringLiteral("muutettu"));

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    snapshot::DataSetPacketFile file;
    for (const auto format : {DataPacketFormat::Xml, DataPacketFormat::Binary}) {
        // Both formats use the same path, which is why the listing at the end expects a single
        // file.
        const QString path = directory.filePath(QStringLiteral("lir.out"));
        file.save(chain.dataSet, path, format);
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(kWrongPassword.toUtf8()));
        // The binary form keeps texts as UTF-16, big-endian.
        QByteArray utf16;
        // Each character becomes a zero byte and its low byte: 'W' (U+0057) gives 00 57. This
        // holds only for characters up to U+00FF, so the password must stay within that range.
        for (const QChar c : kWrongPassword)
            utf16.append('\0').append(static_cast<char>(c.unicode()));
        EXPECT_FALSE(bytes.contains(utf16));
    }
    // Nothing else was written beside it.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList{"lir.out"});
}

} // namespace
} // namespace lirko
