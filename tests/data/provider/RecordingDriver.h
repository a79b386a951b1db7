/*
 * Installs a chain of wrappers around the Firebird driver: the library entry set up by
 * recordStatements yields a wrapped driver, which yields wrapped connections, which yield wrapped
 * statements. Each level forwards its calls to the object it owns and hands the same log and
 * extras down, so all connections and statements made through one entry append to the same lists.
 * Those lists belong to the caller and must outlive the SQLConnection and whatever it creates.
 * They are filled without a lock, so calls from several threads must not overlap.
 */
#pragma once

// The real Firebird driver with every executed statement written down (text and parameters), so
// that a test can see exactly what reached the database.

#include "data/driver/DriverLibraries.h"
#include "data/firebird/FbDriver.h"
#include "data/sql/SQLConnection.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lirko::test {

// One entry per execute call, holding copies, so a later prepare or a new set of parameters does
// not alter entries already logged.
struct ExecutedStatement {
    std::string text;
    std::vector<SqlParam> params;
    std::thread::id thread; // the thread that called the client library
};

// What a test may ask of the recording driver beyond the executed statements: the texts it was
// asked to prepare, and rollbacks that fail (the transaction stays open, as after a lost reply).
struct RecordingExtras {
    // Filled at each prepare, also when the driver then refuses the text. A statement prepared
    // once and executed three times gives one entry here and three in the log.
    std::vector<std::string> prepared;
    int failingRollbacks = 0; // the next this many rollbacks fail
    // The program's transaction as the client library was asked for it ("start", "commit",
    // "rollback"), with the thread that asked.
    std::vector<std::pair<std::string, std::thread::id>> transactionCalls;
};

// Execute is not given the text or the parameters, so prepare and setParameters keep copies for it
// to log.
class RecordingStatement final : public DriverStatement {
public:
    RecordingStatement(std::unique_ptr<DriverStatement> inner, std::vector<ExecutedStatement>& log,
                       RecordingExtras* extras)
        : inner_(std::move(inner)), log_(log), extras_(extras) {}

    DbxStatus errorMessage(std::string& text) override { return inner_->errorMessage(text); }
    DbxStatus setRowsetSize(int rows) override { return inner_->setRowsetSize(rows); }
    DbxStatus setBlobSizeLimit(int kilobytes) override {
        return inner_->setBlobSizeLimit(kilobytes);
    }
    DbxStatus prepare(const std::string& text) override {
        text_ = text;
        if (extras_)
            extras_->prepared.push_back(text);
        return inner_->prepare(text);
    }
    int parameterCount() const override { return inner_->parameterCount(); }
    DbxStatus setParameters(const std::vector<SqlParam>& params) override {
        // Kept until the next setParameters: executing again without setting new ones logs the
        // same parameters again.
        params_ = params;
        return inner_->setParameters(params);
    }
    DbxStatus execute(bool& hasCursor) override {
        // Logged before the call, so a statement the database refuses is in the log too, and the
        // thread is the one that makes the client call.
        log_.push_back({text_, params_, std::this_thread::get_id()});
        return inner_->execute(hasCursor);
    }
    DbxStatus rowsAffected(std::int64_t& rows) override { return inner_->rowsAffected(rows); }
    const std::vector<FieldDef>& columns() const override { return inner_->columns(); }
    DbxStatus next(bool& eof) override { return inner_->next(eof); }
    DbxStatus readRow(RecordWriter& writer) override { return inner_->readRow(writer); }
    DbxStatus readValue(int column, Value& value) override {
        return inner_->readValue(column, value);
    }
    DbxStatus closeCursor() override { return inner_->closeCursor(); }

private:
    std::unique_ptr<DriverStatement> inner_;
    std::vector<ExecutedStatement>& log_;
    RecordingExtras* extras_;
    std::string text_;
    std::vector<SqlParam> params_;
};

class RecordingConnection final : public DriverConnection {
public:
    RecordingConnection(std::unique_ptr<DriverConnection> inner,
                        std::vector<ExecutedStatement>& log, RecordingExtras* extras)
        : inner_(std::move(inner)), log_(log), extras_(extras) {}

    DbxStatus errorMessage(std::string& text) override {
        // A refused rollback never reached the real driver, which therefore has no message for it;
        // the text has to come from here. The flag holds until the next rollback call sets it
        // anew.
        if (rollbackFailed_) {
            text = "rollback refused by the test";
            return dbx::kSuccess;
        }
        return inner_->errorMessage(text);
    }
    DbxStatus setOption(ConnectionOption option, const OptionValue& value) override {
        return inner_->setOption(option, value);
    }
    DbxStatus connect(const std::string& database, const std::string& user,
                      const std::string& password) override {
        return inner_->connect(database, user, password);
    }
    DbxStatus disconnect() override { return inner_->disconnect(); }
    // The metadata object is handed out unwrapped, so nothing done through it appears in the log.
    DbxStatus metaData(std::unique_ptr<DriverMetaData>& result) override {
        return inner_->metaData(result);
    }
    DbxStatus quoteChar(std::string& quote) override { return inner_->quoteChar(quote); }
    DbxStatus setBlobSize(int kilobytes) override { return inner_->setBlobSize(kilobytes); }
    DbxStatus supportsTransactions(bool& yes) override { return inner_->supportsTransactions(yes); }
    DbxStatus supportsMultipleTransactions(bool& yes) override {
        return inner_->supportsMultipleTransactions(yes);
    }
    DbxStatus createStatement(std::unique_ptr<DriverStatement>& result) override {
        std::unique_ptr<DriverStatement> inner;
        const DbxStatus status = inner_->createStatement(inner);
        // When the driver gives no statement, result stays untouched and the caller sees the
        // driver's own status.
        if (inner)
            result = std::make_unique<RecordingStatement>(std::move(inner), log_, extras_);
        return status;
    }
    DbxStatus startTransaction(IsolationLevel level) override {
        note("start");
        return inner_->startTransaction(level);
    }
    DbxStatus commit() override {
        note("commit");
        return inner_->commit();
    }
    DbxStatus rollback() override {
        note("rollback");
        // Decided anew at each call. With failingRollbacks at 2, the first two calls are refused
        // and count it down to 0, and the third goes through to the driver. Without extras no
        // rollback is refused.
        rollbackFailed_ = extras_ && extras_->failingRollbacks > 0;
        if (rollbackFailed_) {
            --extras_->failingRollbacks;
            // Returning before the inner call is what leaves the transaction open: inTransaction
            // still asks the real connection, which has seen no rollback. The status sends the
            // caller to errorMessage for the text.
            return dbx::kDriverOwnMessage;
        }
        return inner_->rollback();
    }
    bool inTransaction() const override { return inner_->inTransaction(); }
    bool connectionLost() const override { return inner_->connectionLost(); }

private:
    // Runs ahead of the forwarded call, so the list shows what was asked for, including calls that
    // fail and rollbacks refused here.
    void note(const char* call) {
        if (extras_)
            extras_->transactionCalls.emplace_back(call, std::this_thread::get_id());
    }

    std::unique_ptr<DriverConnection> inner_;
    std::vector<ExecutedStatement>& log_;
    RecordingExtras* extras_;
    bool rollbackFailed_ = false;
};

class RecordingDriver final : public Driver {
public:
    RecordingDriver(std::unique_ptr<Driver> inner, std::vector<ExecutedStatement>& log,
                    RecordingExtras* extras)
        : inner_(std::move(inner)), log_(log), extras_(extras) {}

    DbxStatus createConnection(std::unique_ptr<DriverConnection>& result) override {
        std::unique_ptr<DriverConnection> inner;
        const DbxStatus status = inner_->createConnection(inner);
        if (inner)
            result = std::make_unique<RecordingConnection>(std::move(inner), log_, extras_);
        return status;
    }

private:
    std::unique_ptr<Driver> inner_;
    std::vector<ExecutedStatement>& log_;
    RecordingExtras* extras_;
};

// Puts the recording driver under the built-in driver's library and entry names.
inline void recordStatements(SQLConnection& connection, std::vector<ExecutedStatement>& log,
                             RecordingExtras* extras = nullptr) {
    DriverLibraries libraries;
    // The log is captured by reference and extras as a plain pointer, and the function may run
    // long after recordStatements has returned; both must still exist then.
    libraries.add(QStringLiteral("dbexpint.dll"), QStringLiteral("getSQLDriverINTERBASE"),
                  [&log, extras](const std::string& vendorLib, const std::string& errorResourceFile,
                                 std::unique_ptr<Driver>& driver) {
                      std::unique_ptr<Driver> inner;
                      const DbxStatus status =
                          firebird::getSQLDriverINTERBASE(vendorLib, errorResourceFile, inner);
                      // Wrapped only when the real entry point delivered a driver; otherwise
                      // driver stays as it was and the status alone reports the failure.
                      if (inner)
                          driver = std::make_unique<RecordingDriver>(std::move(inner), log, extras);
                      return status;
                  });
    connection.setDriverLibraries(std::move(libraries));
}

} // namespace lirko::test
