// Reading a result's rows with the fetch on a thread of its own gives exactly the rows of the
// plain readCurrent / next loop, for every kind of column, and fails as that loop fails.
#include "core/Exceptions.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <chrono>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace lirko {
namespace {

// What one way of reading leaves behind. Both ways fill the same structure, so a test can compare
// them member by member; rows read before an error stay in it.
struct Read {
    std::vector<std::vector<Value>> rows;
    QString error; // the message of the error that ended the read, if one did
    bool eof = false;
    bool bof = false;
};

// Copies a record into plain values, choosing each column's slot kind from its field type, so that
// rows from different records can be compared with ==.
std::vector<Value> valuesOf(const Record& record, const std::vector<FieldDef>& fields) {
    std::vector<Value> values;
    for (std::size_t i = 0; i < fields.size(); ++i)
        values.push_back(record.value(static_cast<int>(i), slotKind(fields[i].type)));
    return values;
}

// Today's loop: the current row, then the next, until the end.
Read plainLoop(SQLQuery& query) {
    Read read;
    // The open is inside the try as well, so an error raised while opening is recorded in the same
    // way as one raised by a later row.
    try {
        query.open();
        RecordWriter writer(static_cast<int>(query.fields().size()));
        while (!query.eof()) {
            query.readCurrent(writer);
            read.rows.push_back(valuesOf(writer.finish(), query.fields()));
            query.next();
        }
    } catch (const EDatabaseError& error) {
        read.error = error.message();
    }
    // The flags are taken before close, so they show where the read ended, also after an error.
    read.eof = query.eof();
    read.bof = query.bof();
    query.close();
    return read;
}

// readRows, in pieces of `first` rows and then the rest (first < 0: all at once).
Read overlapped(SQLQuery& query, int first) {
    Read read;
    const auto take = [&](Record record) { read.rows.push_back(valuesOf(record, query.fields())); };
    try {
        query.open();
        if (first >= 0) {
            // readRows returns the number of rows it handed over. The check is an EXPECT because
            // gtest's ASSERT macros need a function that returns void. The result must hold more
            // than `first` rows, or the eof check below fails.
            EXPECT_EQ(query.readRows(first, take), first);
            EXPECT_FALSE(query.eof());
        }
        // A count of -1 reads to the end, going on from the row after the first piece.
        query.readRows(-1, take);
    } catch (const EDatabaseError& error) {
        read.error = error.message();
    }
    read.eof = query.eof();
    read.bof = query.bof();
    query.close();
    return read;
}

// Each case fills a table T (ID, V) with its values in turn, several hundred rows: more than
// one batch of the fetching thread.
struct ValueCase {
    const char* name;
    const char* column; // V's definition
    std::vector<std::string> values;
};

// The values are SQL literals put into the insert as they stand, so text carries its own quotes.
// Each case ends with a null, and the long text blob joins 30000, 30000 and 15000 characters into
// one value of 75000.
const ValueCase kValueCases[] = {
    {"integers", "integer", {"0", "-2147483648", "2147483647", "null"}},
    {"small integers", "smallint", {"-32768", "32767", "null"}},
    {"scaled decimal", "numeric(9,2)", {"-1234567.89", "0.01", "null"}},
    {"wide decimal", "numeric(15,4)", {"12345678901.2345", "-0.0001", "null"}},
    {"double", "double precision", {"1.75", "-2.5e300", "null"}},
    {"float", "float", {"3.25", "null"}},
    {"date and time", "date", {"'1970-05-17 13:45:10'", "'2024-02-29'", "null"}},
    {"boolean", "boolean", {"true", "false", "null"}},
    {"fixed char, trimmed", "char(10)", {"'AB'", "''", "'  x  '", "null"}},
    {"varchar NONE", "varchar(40)", {"'Äijälä'", "''", "null"}},
    {"varchar UTF8", "varchar(20) character set UTF8", {"'Čelić Željko'", "'€ 😀'", "null"}},
    {"varchar WIN1252", "varchar(20) character set WIN1252", {"'Bäckström €'", "null"}},
    {"char ISO8859_1", "char(8) character set ISO8859_1", {"'Öljy'", "null"}},
    {"octets", "varchar(8) character set OCTETS", {"x'00FF10'", "null"}},
    {"text blob", "blob sub_type 1", {"'pitkä teksti'", "''", "null"}},
    {"text blob UTF8", "blob sub_type 1 character set UTF8", {"'Ωmega'", "null"}},
    {"long text blob",
     "blob sub_type 1",
     {"cast(lpad('', 30000, 'abcdefgh') as blob sub_type 1) || lpad('', 30000, 'ijk') || "
      "lpad('', 15000, 'lmn')",
      "'lyhyt'", "null"}},
    {"binary blob", "blob", {"x'DEADBEEF00'", "null"}},
};

void fill(const test::TestDatabase& database, const ValueCase& c) {
    database.run1(std::string("create table T (ID integer not null primary key, V ") + c.column +
                  ")");
    // IDs start at 1 without gaps, which the doubling below relies on to make new keys.
    for (std::size_t i = 0; i < c.values.size(); ++i)
        database.run1("insert into T values (" + std::to_string(i + 1) + ", " + c.values[i] + ")");
    // Each pass copies all rows with IDs moved up by the highest one, so no key repeats. Three
    // values become 6, 12 and, after eight passes, 3 * 256 = 768 rows.
    for (int doubling = 0; doubling < 8; ++doubling)
        database.run1("insert into T select ID + (select max(ID) from T), V from T");
}

class ReadRowsTest : public ::testing::Test {
protected:
    ReadRowsTest() {
        test::applyProgramSettings(connection, database.path());
        query.setConnection(&connection);
    }

    // Members are destroyed in reverse order: the query goes first, then its connection, and the
    // database both depend on goes last.
    test::TestDatabase database;
    SQLConnection connection;
    SQLQuery query;
};

TEST_F(ReadRowsTest, GivesTheRowsOfThePlainLoopForEveryKindOfColumn) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        fill(database, c);
        query.setText(QStringLiteral("select ID, V from T order by ID"));
        const Read plain = plainLoop(query);
        // The plain loop is the yardstick, so it must have succeeded with the full row count;
        // otherwise two equally broken reads would compare as equal.
        ASSERT_EQ(plain.error, QString());
        ASSERT_EQ(plain.rows.size(), c.values.size() * 256);
        // All at once, an empty first piece, a single row, and a cut at 300. The smallest table
        // has 2 * 256 = 512 rows, so rows remain after each first piece.
        for (const int first : {-1, 0, 1, 300}) {
            SCOPED_TRACE("first piece " + std::to_string(first));
            const Read read = overlapped(query, first);
            EXPECT_EQ(read.error, QString());
            // EXPECT_TRUE keeps a mismatch from printing hundreds of rows on both sides.
            EXPECT_TRUE(read.rows == plain.rows);
            EXPECT_EQ(read.eof, plain.eof);
            EXPECT_EQ(read.bof, plain.bof);
        }
        // The query gives up its text before the table goes. The drop is needed because fill
        // creates T again for the next case.
        query.setText(QString());
        database.run1("drop table T");
    }
}

TEST_F(ReadRowsTest, AResultWithoutRowsAndAFailingRowEndAsThePlainLoop) {
    database.run({"create table T (ID integer not null primary key, V integer)",
                  "insert into T values (1, 1)"});
    // One row doubled ten times gives IDs 1 to 1024, so the divisor ID - 600 is zero in exactly
    // one row, the 600th.
    for (int doubling = 0; doubling < 10; ++doubling)
        database.run1("insert into T select ID + (select max(ID) from T), V from T");
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"no rows", "select ID from T where ID < 0"},
        // The database fails on the 600th row, in the third batch of the fetching thread.
        {"the 600th row fails", "select ID, 100 / (ID - 600) from T order by ID"},
        {"the first row fails", "select ID, 100 / (ID - 1) from T order by ID"},
        {"a row in the first batch fails", "select ID, 100 / (ID - 7) from T order by ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        query.setText(QString::fromLatin1(c.sql));
        const Read plain = plainLoop(query);
        const Read read = overlapped(query, -1);
        // The expected message is whatever the plain loop got, so the cases need no error texts of
        // their own.
        EXPECT_EQ(read.error, plain.error);
        // Comparing the sizes first shows both counts when the two reads stopped at different
        // rows.
        EXPECT_EQ(read.rows.size(), plain.rows.size());
        EXPECT_TRUE(read.rows == plain.rows);
        EXPECT_EQ(read.eof, plain.eof);
    }
}

// The rows cannot be kept (memory runs out) while the fetching thread waits in the database for
// a slow row: the wait is stopped, not sat out, and the connection's next statement runs.
TEST_F(ReadRowsTest, RowsThatCannotBeKeptStopTheFetchInProgress) {
    database.run({"create generator G_SLOW_ROW",
                  // Rows for the batches the fetching thread may fill ahead, then one that takes
                  // long; the generator says when its wait began (1) and when it ended (2).
                  "create procedure FAST_THEN_SLOW returns (ID integer) as "
                  "declare k integer = 0; "
                  "declare step integer; "
                  "begin "
                  "  ID = 0; "
                  "  while (ID < 30) do begin ID = ID + 1; suspend; end "
                  "  step = gen_id(G_SLOW_ROW, 1); "
                  "  while (k < 300000000) do k = k + 1; "
                  "  step = gen_id(G_SLOW_ROW, 1); "
                  "  ID = ID + 1; suspend; "
                  "end"});
    const auto slowRow = [this] { return database.generatorValue("G_SLOW_ROW"); };
    query.setText(QStringLiteral("select ID from FAST_THEN_SLOW"));
    query.open();
    // The first row fails to be kept once the other thread waits for the slow row.
    const auto take = [&](Record) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (slowRow() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // paces the looks
        throw std::bad_alloc();
    };
    EXPECT_THROW(query.readRows(-1, take), std::bad_alloc);
    EXPECT_EQ(slowRow(), 1) << "the slow row was waited for";
    query.close();
    query.setText(QStringLiteral("select 1 from RDB$DATABASE"));
    query.open();
    EXPECT_EQ(query.value(0), Value(std::int64_t{1}));
    query.close();
}

} // namespace
} // namespace lirko
