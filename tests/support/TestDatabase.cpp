/*
 * Builds throwaway Firebird databases for tests and reads them back through the C API, apart from
 * the program's own data layer. A TestDatabase owns a temporary directory with one database file;
 * its methods open a short-lived Attachment, do one job in transactions of their own and detach.
 * Errors become test failures with the server's message instead of exceptions, so callers mostly
 * need not look at results. The rest generates SQL for a table that counts its reads and finds the
 * test server's settings in the environment.
 */
#include "support/TestDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <ibase.h>
#include <sstream>

namespace lirko::test {
namespace {

// fb_interpret moves the cursor on by one message per call and returns 0 after the last, so the
// text has one line for each message in the vector.
std::string statusText(const ISC_STATUS* status) {
    std::string text;
    char line[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(line, sizeof line, &cursor) > 0)
        text += std::string(line) + "\n";
    return text;
}

// One attachment to a database file, detached at the end of its scope. The methods share status_,
// so an error has to be reported before the next call that writes there.
class Attachment {
public:
    Attachment(const std::string& path, unsigned short dialect) : dialect_(dialect) {
        // User name alone, with no password entry; 6 is the length of SYSDBA. If attaching fails,
        // db_ stays 0 and the destructor has nothing to detach.
        const std::string dpb{isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
        if (isc_attach_database(status_, 0, path.c_str(), &db_, static_cast<short>(dpb.size()),
                                dpb.data()))
            ADD_FAILURE() << "attach " << path << ": " << statusText(status_);
    }
    ~Attachment() {
        if (db_)
            isc_detach_database(status_, &db_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Runs one statement in a transaction of its own and commits it. With `out`, the single row
    // the statement returns is written into the caller's buffers.
    bool execute(const std::string& sql, XSQLDA* out = nullptr) {
        isc_tr_handle tr = 0;
        if (isc_start_transaction(status_, &tr, 1, &db_, 0, nullptr))
            return fail(sql);
        const ISC_STATUS rc =
            out ? isc_dsql_exec_immed2(status_, &db_, &tr, 0, sql.c_str(), dialect_, nullptr, out)
                : isc_dsql_execute_immediate(status_, &db_, &tr, 0, sql.c_str(), dialect_, nullptr);
        if (rc) {
            // Reported before the rollback, which gets a vector of its own so that it cannot
            // overwrite the statement's error.
            const bool ok = fail(sql);
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            isc_rollback_transaction(ignored, &tr);
            return ok;
        }
        if (isc_commit_transaction(status_, &tr))
            return fail(sql);
        return true;
    }

    // Prepares, describes and fetches one row into buffers of the described types.
    // A BLOB column is read whole into the bytes.
    RawValue fetchFirst(const std::string& sql, bool blob = false) {
        RawValue raw;
        isc_tr_handle tr = 0;
        isc_stmt_handle stmt = 0;
        // Room for a descriptor of one column, aligned because the characters are used as an
        // XSQLDA.
        alignas(XSQLDA) char memory[XSQLDA_LENGTH(1)] = {};
        auto* out = reinterpret_cast<XSQLDA*>(memory);
        out->version = SQLDA_VERSION1;
        out->sqln = 1;
        // Preparing with `out` also describes the column, so type and length are known before the
        // buffer is made. The chain stops at the first failure, whose error is then still in
        // status_.
        if (isc_start_transaction(status_, &tr, 1, &db_, 0, nullptr) ||
            isc_dsql_allocate_statement(status_, &db_, &stmt) ||
            isc_dsql_prepare(status_, &tr, &stmt, 0, sql.c_str(), dialect_, out)) {
            fail(sql);
        } else {
            XSQLVAR& var = out->sqlvar[0];
            // The lowest bit of sqltype only says that the column may be NULL. Cleared, 449
            // becomes 448, which is SQL_VARYING.
            raw.sqlType = static_cast<short>(var.sqltype & ~1);
            // For a VARYING column sqllen leaves out the two-byte length in front of the text: a
            // varchar(40) of one-byte characters needs 42 bytes.
            std::string buffer(static_cast<std::size_t>(var.sqllen) + sizeof(short), '\0');
            short null = 0;
            var.sqldata = buffer.data();
            var.sqlind = &null;
            // A fetch past the last row returns 100, not 0, so a query without rows is reported as
            // a failure too.
            if (isc_dsql_execute(status_, &tr, &stmt, SQLDA_VERSION1, nullptr) ||
                isc_dsql_fetch(status_, &stmt, SQLDA_VERSION1, out) != 0) {
                fail(sql);
            } else if (null >= 0) {
                // Cleared only once a value has arrived; after an error or a NULL the result stays
                // as RawValue starts out.
                raw.null = false;
                if (blob) {
                    ISC_QUAD id;
                    // The row holds the BLOB's id, not its data, which has to be read while this
                    // transaction is open.
                    std::memcpy(&id, buffer.data(), sizeof id);
                    raw.bytes = readBlob(tr, id, sql);
                } else if (raw.sqlType == SQL_VARYING) {
                    // For 'abc' the prefix holds 3 and the text is bytes 2 to 4; what follows in
                    // the buffer is unused.
                    short length = 0;
                    std::memcpy(&length, buffer.data(), sizeof length);
                    raw.bytes = buffer.substr(sizeof length, static_cast<std::size_t>(length));
                } else {
                    // Other types are handed over as they lie in the buffer: an INTEGER as 4 bytes
                    // in the machine's order, a CHAR with its padding.
                    raw.bytes = buffer.substr(0, static_cast<std::size_t>(var.sqllen));
                }
            }
        }
        // Clean-up runs after success and failure alike, so each handle is tested first. The
        // statement is dropped before its transaction ends.
        ISC_STATUS ignored[ISC_STATUS_LENGTH];
        if (stmt)
            isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        return raw;
    }

    // Runs an insert with one BLOB parameter, written in segments of at most `segment` bytes,
    // as a stream BLOB when asked.
    bool insertBlob(const std::string& sql, const std::string& bytes, std::size_t segment,
                    bool stream) {
        // The BLOB is created and the row inserted in one transaction, since the id of a new BLOB
        // holds only there until a row stores it.
        isc_tr_handle tr = 0;
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        const char streamBpb[] = {isc_bpb_version1, isc_bpb_type, 1, isc_bpb_type_stream};
        if (isc_start_transaction(status_, &tr, 1, &db_, 0, nullptr) ||
            isc_create_blob2(status_, &db_, &tr, &blob, &id, stream ? sizeof streamBpb : 0,
                             stream ? streamBpb : nullptr))
            return fail(sql);
        // Ten bytes with a segment of 4 go out as 4, 4 and 2. `segment` must be 1 to 65535: zero
        // would never advance, and the length is an unsigned short. Empty bytes write no segment
        // and store an empty BLOB, not NULL.
        for (std::size_t at = 0; at < bytes.size(); at += segment) {
            const auto length = static_cast<unsigned short>(std::min(segment, bytes.size() - at));
            if (isc_put_segment(status_, &blob, length, bytes.data() + at))
                return fail(sql);
        }
        alignas(XSQLDA) char memory[XSQLDA_LENGTH(1)] = {};
        auto* in = reinterpret_cast<XSQLDA*>(memory);
        in->version = SQLDA_VERSION1;
        in->sqln = in->sqld = 1;
        short notNull = 0;
        // The added 1 marks the parameter as nullable, which makes the indicator count; its 0
        // means that a value is present.
        in->sqlvar[0].sqltype = SQL_BLOB + 1;
        in->sqlvar[0].sqllen = sizeof id;
        in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        in->sqlvar[0].sqlind = &notNull;
        // The BLOB has to be closed before the insert can use its id, and the commit comes last to
        // keep both.
        if (isc_close_blob(status_, &blob) ||
            isc_dsql_execute_immediate(status_, &db_, &tr, 0, sql.c_str(), dialect_, in) ||
            isc_commit_transaction(status_, &tr))
            return fail(sql);
        return true;
    }

    // Writes an array of integers into `table`.`column` and runs an insert whose one parameter
    // is that array.
    bool insertArray(const std::string& sql, const std::string& table, const std::string& column,
                     std::vector<ISC_LONG> elements) {
        isc_tr_handle tr = 0;
        ISC_ARRAY_DESC desc{};
        ISC_QUAD id{};
        // The bounds and element type come from the column's definition, so the table must already
        // be committed when this runs.
        if (isc_start_transaction(status_, &tr, 1, &db_, 0, nullptr) ||
            isc_array_lookup_bounds(status_, &db_, &tr, table.c_str(), column.c_str(), &desc))
            return fail(sql);
        // The length is in bytes, not elements: three integers give 12.
        ISC_LONG length = static_cast<ISC_LONG>(elements.size() * sizeof(ISC_LONG));
        // Stores the elements first and fills `id`, which the insert below then passes as its
        // parameter, as with a BLOB. The call takes a pointer to non-const data, hence the vector
        // by value.
        if (isc_array_put_slice(status_, &db_, &tr, &id, &desc, elements.data(), &length))
            return fail(sql);
        alignas(XSQLDA) char memory[XSQLDA_LENGTH(1)] = {};
        auto* in = reinterpret_cast<XSQLDA*>(memory);
        in->version = SQLDA_VERSION1;
        in->sqln = in->sqld = 1;
        short notNull = 0;
        in->sqlvar[0].sqltype = SQL_ARRAY + 1;
        in->sqlvar[0].sqllen = sizeof id;
        in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        in->sqlvar[0].sqlind = &notNull;
        if (isc_dsql_execute_immediate(status_, &db_, &tr, 0, sql.c_str(), dialect_, in) ||
            isc_commit_transaction(status_, &tr))
            return fail(sql);
        return true;
    }

    // "<null>" keeps a NULL apart from an empty BLOB, which gives an empty string.
    std::string fetchBlob(const std::string& sql) {
        RawValue raw = fetchFirst(sql, true);
        return raw.null ? std::string("<null>") : raw.bytes;
    }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& sql) {
        ADD_FAILURE() << sql << "\n" << statusText(status_);
        return false;
    }

    // Joins the segments into one string, so the result does not show how the BLOB was cut when
    // written.
    std::string readBlob(isc_tr_handle& tr, ISC_QUAD& id, const std::string& sql) {
        isc_blob_handle blob = 0;
        std::string bytes;
        if (isc_open_blob2(status_, &db_, &tr, &blob, &id, 0, nullptr)) {
            fail(sql);
            return bytes;
        }
        char segment[8192];
        for (;;) {
            unsigned short length = 0;
            const ISC_STATUS rc = isc_get_segment(status_, &blob, &length, sizeof segment, segment);
            // isc_segment means that the segment is longer than the buffer and the next call goes
            // on with it. One of 20000 bytes arrives as 8192, 8192 and 3616.
            if (rc != 0 && rc != isc_segment)
                break;
            bytes.append(segment, length);
        }
        // The loop ends at the end of the BLOB or at an error, and the code in status_[1] tells
        // which. This has to be read before the close below, which therefore gets a separate
        // vector.
        if (status_[1] != isc_segstr_eof)
            fail(sql);
        ISC_STATUS ignored[ISC_STATUS_LENGTH];
        isc_close_blob(ignored, &blob);
        return bytes;
    }

    ISC_STATUS status_[ISC_STATUS_LENGTH] = {};
    isc_db_handle db_ = 0;
    unsigned short dialect_;
};

// Gives the value of the first ISC_PASSWORD= line, 13 being the length of that prefix, without a
// pair of double quotes around it. A file that cannot be opened or has no such line gives an empty
// string, which fromEnvironment reports.
std::string readPasswordFile() {
    std::ifstream file("/etc/firebird/3.0/SYSDBA.password");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("ISC_PASSWORD=", 0) == 0) {
            std::string value = line.substr(13);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

} // namespace

TestDatabase::TestDatabase(const std::vector<std::string>& setup, unsigned short dialect)
    : dialect_(dialect) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lirko-test-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string itself, so the path can be taken
    // from `pattern` only afterwards. A directory per object keeps tests that run at the same time
    // apart.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary directory";
    directory_ = pattern;
    path_ = (directory_ / "test.fdb").string();

    const std::string create =
        "CREATE DATABASE '" + path_ + "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE";
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, create.c_str(), dialect_, nullptr))
        ADD_FAILURE() << create << "\n" << statusText(status);
    else
        isc_detach_database(status, &db);
    run(setup);
}

TestDatabase::~TestDatabase() {
    // The overload with an error code does not throw when a file cannot be removed, which matters
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

// Commits each statement by itself, so that an insert can use a table created just before it.
// Stops at the first failure, as later statements often build on earlier ones; what was committed
// until then stays.
void TestDatabase::run(const std::vector<std::string>& statements) const {
    if (statements.empty())
        return;
    Attachment attachment(path_, dialect_);
    for (const std::string& sql : statements) {
        if (!attachment.execute(sql))
            return;
    }
}

std::string TestDatabase::queryText(const std::string& query) const {
    // A singleton select cast to text keeps this helper free of type handling.
    Attachment attachment(path_, dialect_);
    // Nothing is prepared here that could describe the column, so the descriptor is filled in by
    // hand to match the cast below.
    alignas(XSQLDA) char memory[XSQLDA_LENGTH(1)] = {};
    auto* out = reinterpret_cast<XSQLDA*>(memory);
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    out->sqld = 1;
    // The two extra bytes hold the length in front of the text.
    char buffer[32000 + 2] = {};
    short null = 0;
    out->sqlvar[0].sqltype = SQL_VARYING + 1;
    out->sqlvar[0].sqllen = 32000;
    out->sqlvar[0].sqldata = buffer;
    out->sqlvar[0].sqlind = &null;
    // The query becomes a scalar subselect over rdb$database, a table of one row, so it must give
    // one column and at most one row. With no row the subselect is NULL and the result "<null>";
    // an error gives an empty string.
    const std::string sql = "select cast((" + query + ") as varchar(32000)) from rdb$database";
    if (!attachment.execute(sql, out))
        return {};
    if (null < 0)
        return "<null>";
    short length = 0;
    std::memcpy(&length, buffer, sizeof length);
    return std::string(buffer + 2, static_cast<std::size_t>(length));
}

RawValue TestDatabase::queryRaw(const std::string& query) const {
    Attachment attachment(path_, dialect_);
    return attachment.fetchFirst(query);
}

void TestDatabase::insertBlob(const std::string& insert, const std::string& bytes,
                              std::size_t segment, bool stream) const {
    // The result can be dropped, because the attachment has already recorded any failure.
    Attachment attachment(path_, dialect_);
    attachment.insertBlob(insert, bytes, segment, stream);
}

void TestDatabase::insertArray(const std::string& insert, const std::string& table,
                               const std::string& column,
                               const std::vector<std::int32_t>& elements) const {
    Attachment attachment(path_, dialect_);
    attachment.insertArray(insert, table, column,
                           std::vector<ISC_LONG>(elements.begin(), elements.end()));
}

std::string TestDatabase::queryBlob(const std::string& query) const {
    Attachment attachment(path_, dialect_);
    return attachment.fetchBlob(query);
}

std::int64_t TestDatabase::generatorValue(const std::string& name) const {
    // A step of 0 reads the generator without moving it. If the query fails, its text is empty and
    // stoll throws std::invalid_argument.
    return std::stoll(queryText("select gen_id(" + name + ", 0) from rdb$database"));
}

// Puts a view over a procedure that reads the real table: for T these are T, T_ROWS and T_DATA.
// Each run of the procedure adds 1 to G_EXEC, which a rollback does not undo, so
// generatorValue("G_EXEC") tells how often the rows were read. The first column must be the key.
// G_EXEC is a fixed name, so one database can hold one such table.
std::vector<std::string> countedTableSql(const std::string& table,
                                         const std::vector<std::string>& columns) {
    const std::string data = table + "_DATA";
    const std::string procedure = table + "_ROWS";
    std::string definitions, names, outputs, values, newValues, assignments;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& column = columns[i];
        // An entry is split at its first space: "ID integer not null primary key" gives the name
        // ID and the rest as its type.
        const std::string name = column.substr(0, column.find(' '));
        std::string type = column.substr(column.find(' ') + 1);
        // The procedure's output list takes plain types, so "integer not null primary key" is cut
        // to "integer" there, while the table keeps the full definition. The constraints are found
        // in all lower or all upper case.
        for (const char* constraint : {" not null", " NOT NULL", " primary key", " PRIMARY KEY"}) {
            if (const auto at = type.find(constraint); at != std::string::npos)
                type.erase(at, std::string(constraint).size());
        }
        const std::string comma = i ? ", " : "";
        definitions += comma + column;
        names += comma + name;
        outputs += comma + name + " " + type;
        values += comma + ":" + name;
        newValues += comma + "new." + name;
        // The key is left out, as the update trigger sets it itself. The list therefore starts at
        // column 1 and its commas at column 2: ID, A, B give "A = new.A, B = new.B".
        if (i)
            assignments += std::string(i > 1 ? ", " : "") + name + " = new." + name;
    }
    const std::string key = columns.front().substr(0, columns.front().find(' '));
    // Each object comes after those it names. A view over a procedure cannot be written to by
    // itself, so the triggers carry inserts and deletes to the data table.
    std::vector<std::string> sql{
        "create table " + data + " (" + definitions + ")",
        "create generator G_EXEC",
        "create procedure " + procedure + " returns (" + outputs +
            ") as declare variable bump integer; begin bump = gen_id(G_EXEC, 1); for select " +
            names + " from " + data + " order by " + key + " into " + values + " do suspend; end",
        "create view " + table + " as select * from " + procedure,
        "create trigger " + table + "_BI for " + table + " before insert as begin insert into " +
            data + " (" + names + ") values (" + newValues + "); end",
        "create trigger " + table + "_BD for " + table + " before delete as begin delete from " +
            data + " where " + key + " = old." + key + "; end",
    };
    // With the key as the only column the list is empty and no update trigger is made. Otherwise
    // the row is found by its old key, so that an update may change the key too.
    if (!assignments.empty()) {
        sql.push_back("create trigger " + table + "_BU for " + table +
                      " before update as begin update " + data + " set " + key + " = new." + key +
                      ", " + assignments + " where " + key + " = old." + key + "; end");
    }
    return sql;
}

// Without a port the failure is recorded and the rest is left unread. The password comes from the
// environment if set and not empty, otherwise from the installation's file.
TestServer TestServer::fromEnvironment() {
    TestServer server;
    const char* port = std::getenv("LIRKO_TEST_FB_PORT");
    if (!port || !*port) {
        ADD_FAILURE() << "LIRKO_TEST_FB_PORT is not set: start the test server with "
                         "scripts/fbserver.sh start";
        return server;
    }
    server.port = std::atoi(port);
    const char* data = std::getenv("LIRKO_TEST_FB_DATADIR");
    server.dataDirectory = data ? data : "";
    const char* password = std::getenv("LIRKO_TEST_FB_PASSWORD");
    server.password = password && *password ? password : readPasswordFile();
    if (server.password.empty())
        ADD_FAILURE() << "no SYSDBA password for the test server";
    return server;
}

std::string TestServer::databaseString(const std::string& path) const {
    // With port 3051, /data/a.fdb becomes the host followed by /3051:/data/a.fdb.
    return host + "/" + std::to_string(port) + ":" + path;
}

} // namespace lirko::test
