// The server goes away under a running program: the user gets a clear error, the database holds
// nothing half-done, the cached rows and their change log stay, and once the server is back the
// same apply goes through.
#include "DataChain.h"
#include "FaultServer.h"
#include "core/Exceptions.h"
#include "support/LockWait.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <thread>

namespace lirko {
namespace {

const std::vector<std::string> kTable{
    "create table lir (ID integer not null primary key, NIMI varchar(40))",
    "insert into lir values (1, 'yksi')",
    "insert into lir values (2, 'kaksi')",
    "insert into lir values (3, 'kolme')",
};

// What the Update button shows for an apply: the error it raises, or the first row failure
// (a failed row rolls the whole apply back); "" when everything was written.
QString shownByUpdate(ClientDataSet& dataSet, int* result) {
    const QString raised = test::applyError(dataSet, result);
    if (!raised.isEmpty() || *result == 0 || dataSet.updateErrors().empty())
        return raised;
    return dataSet.updateErrors().front().message;
}

class ServerFault : public ::testing::Test {
protected:
    void SetUp() override {
        password = QString::fromStdString(test::TestServer::fromEnvironment().password);
        ASSERT_FALSE(password.isEmpty());
        test::FaultServer::handOver(database.directory());
        ASSERT_TRUE(server.start());
    }

    // What the database holds, read through a connection of its own.
    QString rows() {
        SQLConnection reader(QStringLiteral("Reader"));
        test::applyProgramSettings(reader, server.databaseString(database.path()),
                                   QStringLiteral("SYSDBA"), password);
        const auto row = reader.executeQuery(QStringLiteral(
            "select list(ID || '=' || NIMI, ',') from (select * from lir order by ID)"));
        return row ? QString::fromStdString(std::string(row->bytesValue(0))) : QString();
    }

    test::TestDatabase database{kTable};
    test::FaultServer server;
    QString password;
};

TEST_F(ServerFault, StoppedInTheMiddleOfAnApply) {
    test::DataChain chain(server.databaseString(database.path()), password);
    chain.dataSet.open();
    chain.change(1, QStringLiteral("NIMI"), QStringLiteral("uusi1"));
    chain.change(2, QStringLiteral("NIMI"), QStringLiteral("uusi2"));
    const QStringList logBefore = chain.changeLogTexts();

    // Another transaction holds row 2, so the apply sends row 1 and then waits on row 2; the
    // server dies while it waits.
    SQLConnection blocker(QStringLiteral("Blocker"));
    test::applyProgramSettings(blocker, server.databaseString(database.path()),
                               QStringLiteral("SYSDBA"), password);
    blocker.startTransaction();
    blocker.execute(QStringLiteral("update lir set NIMI = NIMI where ID = 2"));
    std::thread killer([this] {
        EXPECT_TRUE(test::waitUntilAStatementWaitsForALock(server.databaseString(database.path()),
                                                           password));
        server.crash();
    });
    int result = -1;
    const QString message = shownByUpdate(chain.dataSet, &result);
    killer.join();

    EXPECT_FALSE(message.isEmpty()) << "result " << result;
    // Told as a lost connection, not as a failure of the row that waited.
    EXPECT_TRUE(message.startsWith(QStringLiteral("The connection to the database was lost during "
                                                  "Update: nothing of it was written.")))
        << message.toStdString();
    EXPECT_EQ(chain.dataSet.updateErrors().size(), 0u);
    EXPECT_EQ(chain.changeLogTexts(), logBefore);
    EXPECT_EQ(chain.dataSet.changeCount(), 2);
    // Still usable: browse and change in memory.
    chain.dataSet.first();
    chain.change(3, QStringLiteral("NIMI"), QStringLiteral("uusi3"));
    EXPECT_EQ(chain.dataSet.changeCount(), 3);

    ASSERT_TRUE(server.start());
    EXPECT_EQ(rows(), QStringLiteral("1=yksi,2=kaksi,3=kolme"));
    EXPECT_EQ(test::applyError(chain.dataSet, &result), QString());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(chain.dataSet.changeCount(), 0);
    EXPECT_EQ(rows(), QStringLiteral("1=uusi1,2=uusi2,3=uusi3"));
}

TEST_F(ServerFault, ConnectionLostWhileBrowsing) {
    test::DataChain chain(server.databaseString(database.path()), password);
    chain.dataSet.open();
    chain.change(2, QStringLiteral("NIMI"), QStringLiteral("muutettu"));
    server.crash();

    // The cached rows need no server.
    chain.dataSet.last();
    EXPECT_EQ(chain.dataSet.recNo(), 3);
    // The next database operations fail with a clear message, and nothing is lost.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        int result = -1;
        const QString message = shownByUpdate(chain.dataSet, &result);
        EXPECT_FALSE(message.isEmpty()) << "result " << result;
        EXPECT_TRUE(message.contains(QStringLiteral("connection"), Qt::CaseInsensitive) ||
                    message.contains(QStringLiteral("network"), Qt::CaseInsensitive))
            << message.toStdString();
        EXPECT_EQ(chain.dataSet.changeCount(), 1);
    }
    try {
        chain.query.close();
        chain.query.open();
        ADD_FAILURE() << "the query ran without a server";
    } catch (const EDatabaseError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_TRUE(chain.dataSet.active());
    EXPECT_EQ(chain.dataSet.recordCount(), 3);

    // Back: the same connection serves again.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(test::applyError(chain.dataSet), QString());
    EXPECT_EQ(rows(), QStringLiteral("1=yksi,2=muutettu,3=kolme"));
    chain.dataSet.close();
    EXPECT_NO_THROW(chain.dataSet.open());
    EXPECT_EQ(chain.dataSet.recordCount(), 3);
}

} // namespace
} // namespace lirko
