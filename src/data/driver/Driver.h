#pragma once

#include "core/Exceptions.h"
#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"
#include "data/driver/DriverStatus.h"
#include "data/driver/DriverTypes.h"
#include "data/driver/FetchedRows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lirko {

// Each object that can fail keeps the text of its last failure; the caller asks for it after a
// non-zero status. A non-zero answer means the driver cannot give a text at all.
class DriverErrorSource {
public:
    virtual ~DriverErrorSource() = default;
    virtual DbxStatus errorMessage(std::string& text) = 0;
    // The kind and the database's codes of the last failure; a driver that cannot tell leaves
    // them unknown.
    virtual DbxStatus errorDetail(ErrorKind& kind, DatabaseCodes& codes) {
        kind = ErrorKind::Other;
        codes = DatabaseCodes{};
        return dbx::kNotSupported;
    }
};

class DriverMetaData : public DriverErrorSource {
public:
    virtual DbxStatus setSchemaName(const std::string& schema) = 0;
    // The indexes of a table in the order the database lists them, each with its columns.
    virtual DbxStatus indexes(const std::string& tableName, std::vector<IndexInfo>& result) = 0;
    // The table's columns and triggers; a driver without a catalogue leaves `result` not found.
    virtual DbxStatus table(const std::string& tableName, TableInfo& result) {
        static_cast<void>(tableName);
        result = TableInfo{};
        return dbx::kSuccess;
    }
};

// A prepared statement and, after an execute that returned rows, its forward-only cursor.
class DriverStatement : public DriverErrorSource {
public:
    virtual DbxStatus setRowsetSize(int rows) = 0;
    virtual DbxStatus setBlobSizeLimit(int kilobytes) = 0; // -1 = read BLOBs at full length
    virtual DbxStatus prepare(const std::string& text) = 0;
    virtual int parameterCount() const = 0;
    virtual DbxStatus setParameters(const std::vector<SqlParam>& params) = 0;
    // hasCursor tells whether the statement produced a result set to read.
    virtual DbxStatus execute(bool& hasCursor) = 0;
    virtual DbxStatus rowsAffected(std::int64_t& rows) = 0;

    virtual const std::vector<FieldDef>& columns() const = 0;
    // Moves to the next row; eof is set when there is none.
    virtual DbxStatus next(bool& eof) = 0;
    // Copies the current row's values into the writer, column by column.
    virtual DbxStatus readRow(RecordWriter& writer) = 0;
    virtual DbxStatus readValue(int column, Value& value) = 0;
    // Copies the current row into `rows` and moves to the next, until `rows` holds maxRows rows
    // or the result ends (eof); a set `stop` ends it before the next row. The client library is
    // called here only, so one thread can fetch the next batch while another decodes this one
    // with decodeRow, which calls nothing of the client.
    virtual DbxStatus fetchRows(FetchedRows& rows, int maxRows, const std::atomic<bool>& stop,
                                bool& eof);
    virtual DbxStatus decodeRow(const FetchedRows& rows, int index, RecordWriter& writer);
    // Ends the cursor (and any work the driver did for it); the statement stays prepared.
    virtual DbxStatus closeCursor() = 0;
    // Per output column of the prepared statement, the name under which its relation stands in
    // the statement (its alias, else its own name); empty for an expression. Asked only where
    // a relation may stand twice, so it costs nothing elsewhere.
    virtual DbxStatus columnRelationAliases(std::vector<std::string>& aliases) {
        aliases.clear();
        return dbx::kNotSupported;
    }

protected:
    // The loop of every fetchRows: `keep` copies the row the statement stands on into `rows` (a
    // failure of it ends the loop with its status), then the statement moves on.
    template <typename Self, typename Keep>
    static DbxStatus fetchEach(Self& self, FetchedRows& rows, int maxRows,
                               const std::atomic<bool>& stop, bool& eof, Keep&& keep) {
        eof = false;
        while (rows.count < maxRows && !stop.load(std::memory_order_relaxed)) {
            if (const DbxStatus status = keep())
                return status;
            ++rows.count;
            if (const DbxStatus status = self.next(eof))
                return status;
            if (eof)
                break;
        }
        return dbx::kSuccess;
    }
};

class DriverConnection : public DriverErrorSource {
public:
    virtual DbxStatus setOption(ConnectionOption option, const OptionValue& value) = 0;
    virtual DbxStatus connect(const std::string& database, const std::string& user,
                              const std::string& password) = 0;
    // Creates the database file with the connection's options (its SQL dialect among them) and
    // connects to it, as connect does; an existing file is never replaced.
    virtual DbxStatus createDatabase(const std::string& database, const std::string& user,
                                     const std::string& password) {
        static_cast<void>(database), static_cast<void>(user), static_cast<void>(password);
        return dbx::kNotSupported;
    }
    virtual DbxStatus disconnect() = 0;

    virtual DbxStatus metaData(std::unique_ptr<DriverMetaData>& result) = 0;
    virtual DbxStatus quoteChar(std::string& quote) = 0; // empty when names cannot be quoted
    virtual DbxStatus setBlobSize(int kilobytes) = 0;
    virtual DbxStatus supportsTransactions(bool& yes) = 0;
    virtual DbxStatus supportsMultipleTransactions(bool& yes) = 0;

    virtual DbxStatus createStatement(std::unique_ptr<DriverStatement>& result) = 0;

    // The program's own transaction; statements outside it commit their own work.
    virtual DbxStatus startTransaction(IsolationLevel level) = 0;
    virtual DbxStatus commit() = 0;
    virtual DbxStatus rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Asks the database to stop the call that another thread is running on this connection now;
    // the call then fails. Safe to call from any thread.
    virtual DbxStatus cancelOperation() { return dbx::kNotSupported; }
    // After a cancel, on the thread that uses the connection: a cancel that came when its call
    // had just ended must not stop the next call instead.
    virtual void endCancel() {}
    // Whether a failed call found the attachment gone: the connection must be made anew.
    virtual bool connectionLost() const { return false; }
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual DbxStatus createConnection(std::unique_ptr<DriverConnection>& result) = 0;
};

} // namespace lirko
