#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lirko::test {

// The first column of a query's first row as the client library hands it over.
struct RawValue {
    short sqlType = 0; // SQL_FLOAT, SQL_TYPE_DATE, ... without the nullable bit
    bool null = true;
    std::string bytes; // the native value (little-endian numbers, dates as days...); text as is
};

// A throw-away database (dialect 1 unless told otherwise, default character set NONE, page size
// 8192) in a temporary directory, created with the embedded engine and removed with the object.
class TestDatabase {
public:
    explicit TestDatabase(const std::vector<std::string>& setup = {}, unsigned short dialect = 1);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& path() const { return path_; }
    const std::filesystem::path& directory() const { return directory_; }

    // Runs statements one by one, each in its own committed transaction (DDL, DML, PSQL
    // bodies need no terminator changes). Fails the test on an error.
    void run(const std::vector<std::string>& statements) const;
    void run1(const std::string& statement) const { run(std::vector<std::string>{statement}); }
    // The current value of a generator, read without changing it.
    std::int64_t generatorValue(const std::string& name) const;
    // The first column of the first row of a query as text; "<null>" for null, "" for no row.
    std::string queryText(const std::string& query) const;
    // The first column of the first row in the database's own form, to compare values exactly.
    // BLOB columns are not supported; cast them to a character set OCTETS varchar.
    RawValue queryRaw(const std::string& query) const;
    // The bytes of a BLOB, the first column of the first row, as stored; "<null>" for NULL.
    std::string queryBlob(const std::string& query) const;
    // Runs an insert whose one parameter is a BLOB of these bytes, written in segments of at
    // most `segment` bytes (1 to 65535), as a stream BLOB when asked.
    void insertBlob(const std::string& insert, const std::string& bytes, std::size_t segment,
                    bool stream = false) const;

    // Runs an insert whose one parameter is an array of integers of table.column (stored names).
    void insertArray(const std::string& insert, const std::string& table, const std::string& column,
                     const std::vector<std::int32_t>& elements) const;

private:
    std::filesystem::path directory_;
    std::string path_;
    unsigned short dialect_;
};

// Statements that make `table` a view over a selectable procedure which bumps the generator
// G_EXEC exactly once each time a statement reading the view is executed, however many rows it
// returns. The rows live in <table>_DATA; triggers make the view writable, so inserts, updates
// and deletes through it behave as on a table. columns are "NAME TYPE" definitions; the first
// one is the key. executionCount() of the database reads G_EXEC.
std::vector<std::string> countedTableSql(const std::string& table,
                                         const std::vector<std::string>& columns);

// A database without LIR, shaped like Firebird's example EMPLOYEE: two tables and a view over
// them, the first columns not named NIMI.
inline const std::vector<std::string> kEmployeeTables = {
    "create table DEPARTMENT (DEPT_NO char(3) not null primary key, "
    "DEPARTMENT varchar(25) not null, BUDGET numeric(15,2))",
    "create table EMPLOYEE (EMP_NO smallint not null primary key, FIRST_NAME varchar(15) not "
    "null, LAST_NAME varchar(20) not null, DEPT_NO char(3), SALARY numeric(10,2))",
    "create view PHONE_LIST (EMP_NO, LAST_NAME, DEPARTMENT) as select e.EMP_NO, e.LAST_NAME, "
    "d.DEPARTMENT from EMPLOYEE e join DEPARTMENT d on d.DEPT_NO = e.DEPT_NO",
    "insert into DEPARTMENT values ('000', 'Corporate Headquarters', 1000000)",
    "insert into DEPARTMENT values ('600', 'Engineering', 1100000)",
    "insert into EMPLOYEE values (2, 'Robert', 'Nelson', '600', 105900)",
    "insert into EMPLOYEE values (4, 'Bruce', 'Young', '600', 97500)",
    "insert into EMPLOYEE values (5, 'Kim', 'Lambert', '000', 102750)",
};

inline std::int64_t executionCount(const TestDatabase& database) {
    return database.generatorValue("G_EXEC");
}

// The test server that scripts/fbserver.sh starts: host 127.0.0.1, port from
// LIRKO_TEST_FB_PORT, SYSDBA password from LIRKO_TEST_FB_PASSWORD or Debian's password file.
struct TestServer {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string password;
    std::string dataDirectory; // LIRKO_TEST_FB_DATADIR: where the server may create databases

    // Fails the calling test (ADD_FAILURE) and returns port 0 when the server is not configured.
    static TestServer fromEnvironment();
    // "127.0.0.1/<port>:<path>"
    std::string databaseString(const std::string& path) const;
};

// Schemas as their owners build them, for a dialect 3 database, where a guess of what a result
// writes to goes wrong: two joined tables with columns of the same names, a table whose name
// holds a doubled quote beside the table named by its first part, a view without triggers over
// a table whose BEFORE UPDATE trigger changes the value, a table without a key holding two
// equal rows, and a selectable procedure.
inline const std::vector<std::string> kWriteTargetTables = {
    "create table CUSTOMER (ID integer not null primary key, NAME varchar(20), BOSS integer)",
    "create table ORDERS (ID integer not null primary key, CUSTOMER_ID integer, "
    "NAME varchar(20))",
    "create table \"Q\" (ID integer not null primary key, NAME varchar(20))",
    "create table \"Q\"\"X\" (ID integer not null primary key, NAME varchar(20))",
    "create table STAMPED (ID integer not null primary key, NAME varchar(20))",
    "create trigger STAMPED_BU for STAMPED before update as begin new.NAME = upper(new.NAME); "
    "end",
    "create view STAMPED_VIEW as select ID, NAME from STAMPED",
    "create table LOOSE (A integer, B varchar(10))",
    "create procedure NUMBERS returns (N integer) as begin N = 1; suspend; end",
    "insert into CUSTOMER values (1, 'Ann', null)",
    "insert into CUSTOMER values (2, 'Bob', 1)",
    "insert into ORDERS values (10, 1, 'Ann')",
    "insert into ORDERS values (11, 2, 'Ink')",
    "insert into \"Q\" values (1, 'q')",
    "insert into \"Q\"\"X\" values (1, 'qx')",
    "insert into STAMPED values (1, 'A')",
    "insert into LOOSE values (1, 'x')",
    "insert into LOOSE values (1, 'x')",
};

} // namespace lirko::test
