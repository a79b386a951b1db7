// Statuses that Firebird never returns, shown through a fake driver that answers what it is told.
#include "core/Exceptions.h"
#include "data/driver/ErrorMessages.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// What the fake's objects answer: a status for the call under test and, for the driver's own
// message, a text or no answer at all.
struct Script {
    DbxStatus connectStatus = dbx::kSuccess;
    DbxStatus prepareStatus = dbx::kSuccess;
    // No value means that the driver gives no answer when asked for its message; an empty string
    // is an answer without text.
    std::optional<std::string> message;
    DbxStatus entryStatus = dbx::kSuccess;
};

// Gives the connection and the statement the same scripted answer. It keeps a reference, not a
// copy, so a test can change the script between two attempts and existing objects follow. The
// script must therefore outlive them.
class FakeSource {
public:
    explicit FakeSource(const Script& script) : script_(script) {}
    DbxStatus scriptedMessage(std::string& text) const {
        if (!script_.message)
            return dbx::kNotSupported;
        text = *script_.message;
        return dbx::kSuccess;
    }

protected:
    const Script& script_;
};

class FakeStatement final : public DriverStatement, FakeSource {
public:
    explicit FakeStatement(const Script& script) : FakeSource(script) {}
    DbxStatus errorMessage(std::string& text) override { return scriptedMessage(text); }
    DbxStatus setRowsetSize(int) override { return 0; }
    DbxStatus setBlobSizeLimit(int) override { return 0; }
    DbxStatus prepare(const std::string&) override { return script_.prepareStatus; }
    int parameterCount() const override { return 0; }
    DbxStatus setParameters(const std::vector<SqlParam>&) override { return 0; }
    // The statement reports no cursor, no columns and no rows, since the tests here end at
    // connect() or prepare().
    DbxStatus execute(bool& hasCursor) override {
        hasCursor = false;
        return 0;
    }
    DbxStatus rowsAffected(std::int64_t& rows) override {
        rows = 0;
        return 0;
    }
    const std::vector<FieldDef>& columns() const override { return columns_; }
    DbxStatus next(bool& eof) override {
        eof = true;
        return 0;
    }
    DbxStatus readRow(RecordWriter&) override { return dbx::kEof; }
    DbxStatus readValue(int, Value&) override { return dbx::kEof; }
    DbxStatus closeCursor() override { return 0; }

private:
    std::vector<FieldDef> columns_;
};

class FakeConnection final : public DriverConnection, FakeSource {
public:
    explicit FakeConnection(const Script& script) : FakeSource(script) {}
    DbxStatus errorMessage(std::string& text) override { return scriptedMessage(text); }
    DbxStatus setOption(ConnectionOption, const OptionValue&) override {
        return dbx::kNotSupported;
    }
    DbxStatus connect(const std::string&, const std::string&, const std::string&) override {
        return script_.connectStatus;
    }
    DbxStatus disconnect() override { return 0; }
    // Reports success yet hands over no object, so the caller is left with a null pointer.
    DbxStatus metaData(std::unique_ptr<DriverMetaData>& result) override {
        result.reset();
        return 0;
    }
    DbxStatus quoteChar(std::string&) override { return dbx::kNotSupported; }
    DbxStatus setBlobSize(int) override { return dbx::kNotSupported; }
    DbxStatus supportsTransactions(bool&) override { return dbx::kNotSupported; }
    DbxStatus supportsMultipleTransactions(bool&) override { return dbx::kNotSupported; }
    DbxStatus createStatement(std::unique_ptr<DriverStatement>& result) override {
        result = std::make_unique<FakeStatement>(script_);
        return 0;
    }
    DbxStatus startTransaction(IsolationLevel) override { return dbx::kNotSupported; }
    DbxStatus commit() override { return 0; }
    DbxStatus rollback() override { return 0; }
    bool inTransaction() const override { return false; }
};

class FakeDriver final : public Driver {
public:
    explicit FakeDriver(const Script& script) : script_(script) {}
    DbxStatus createConnection(std::unique_ptr<DriverConnection>& result) override {
        result = std::make_unique<FakeConnection>(script_);
        return 0;
    }

private:
    const Script& script_;
};

// Registers a function in place of a driver library, so that opening the connection builds the
// fakes. The script reference is passed down from driver to connection to statement, and all of
// them answer from the one script below.
class FakeDriverTest : public ::testing::Test {
protected:
    FakeDriverTest() {
        test::applyProgramSettings(connection, "/fake/lir.fdb");
        DriverLibraries libraries;
        libraries.add("dbexpint.dll", "getSQLDriverINTERBASE",
                      [this](const std::string&, const std::string&, std::unique_ptr<Driver>& d) {
                          // A nonzero status ends the entry call before a driver is made, so d
                          // stays as the caller passed it.
                          if (script.entryStatus)
                              return script.entryStatus;
                          d = std::make_unique<FakeDriver>(script);
                          return dbx::kSuccess;
                      });
        connection.setDriverLibraries(std::move(libraries));
    }

    // Turns the outcome of open() into a text, so success and failure can be compared alike.
    // Exceptions other than EDatabaseError go through and fail the test.
    QString connectMessage() {
        try {
            connection.open();
        } catch (const EDatabaseError& error) {
            return error.message();
        }
        return QStringLiteral("<open>");
    }

    // Declared before the connection, so it is destroyed after it; the fakes the connection owns
    // refer to it.
    Script script;
    SQLConnection connection;
};

// Statuses up to 254 get a fixed text even if the driver has its own; from 255 on the driver's
// text is used. The row order matters at the end: a missing text lets the previous message stand,
// so the last row relies on the one before it having left "SQL Error: Error mapping failed" and
// not the two lines.
TEST_F(FakeDriverTest, StatusesBecomeMessages) {
    struct Case {
        DbxStatus status;
        std::optional<std::string> driverText;
        const char* message;
    };
    const Case cases[] = {
        {1, "ignored", "dbExpress Error: Insufficient Memory for Operation"},
        {11, "ignored", "dbExpress Error: Invalid Username/Password"},
        {16, std::nullopt, "dbExpress Error: Duplicate Transaction ID"},
        {18, std::nullopt, "dbExpress Error: Local Transaction already active"},
        {19, std::nullopt, "dbExpress Error: Multiple Transactions not Enabled"},
        {21, "ignored", "DBX Error: No Mapping for Error Code Found"},
        {254, "ignored", "DBX Error: No Mapping for Error Code Found"},
        {255, "server said no", "server said no"},
        {0xFFFF, "line one\nline two", "line one\nline two"},
        {300, "", "SQL Error: Error mapping failed"},
        {300, std::nullopt, "SQL Error: Error mapping failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status);
        script.connectStatus = c.status;
        script.message = c.driverText;
        EXPECT_EQ(connectMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(connection.lastErrorMessage(), QString::fromUtf8(c.message));
        EXPECT_FALSE(connection.connected());
    }
}

// Both attempts fail with status 300, but the second gets no text from the driver, so the message
// of the first is reported again.
TEST_F(FakeDriverTest, WithoutADriverTextThePreviousMessageStands) {
    script.connectStatus = 300;
    script.message = "first failure";
    EXPECT_EQ(connectMessage(), "first failure");
    script.message.reset();
    EXPECT_EQ(connectMessage(), "first failure");
}

// The entry status is not looked up like a connect status: 1 from connect() reads "Insufficient
// Memory for Operation", while 1 from here gives the library message.
TEST_F(FakeDriverTest, EntryFailureNamesTheClientLibrary) {
    script.entryStatus = 1;
    EXPECT_EQ(connectMessage(), "Unable to Load gds32.dll");
}

// With the script untouched, open() succeeds although the fake connection answers "not supported"
// to most calls and leaves their output arguments unset. The values read afterwards are therefore
// the defaults.
TEST_F(FakeDriverTest, IgnoredAnswersLeaveSafeDefaults) {
    EXPECT_EQ(connectMessage(), "<open>");
    EXPECT_EQ(connection.quoteChar(), QString());
    EXPECT_FALSE(connection.transactionsSupported());
}

// The connection succeeds, so the failure comes from prepare(). A status of 300 without a usable
// text gives "Unable to execute Query" here, not the mapping message of a failed connect, while
// status 3 still gets its fixed text.
TEST_F(FakeDriverTest, PrepareFailureWithoutDriverText) {
    SQLQuery query;
    query.setConnection(&connection);
    query.setText(QStringLiteral("select * from lir"));
    struct Case {
        DbxStatus status;
        std::optional<std::string> text;
        const char* message;
    };
    const Case cases[] = {
        {300, std::nullopt, "Unable to execute Query"},
        {300, "", "Unable to execute Query"},
        {300, "Token unknown", "Token unknown"},
        {3, std::nullopt, "dbExpress Error: Invalid Handle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        script.prepareStatus = c.status;
        script.message = c.text;
        try {
            query.open();
            // Without this, a query that opened would pass unnoticed. It does not end the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace
} // namespace lirko
