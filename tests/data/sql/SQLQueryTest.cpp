/*
 * Drives SQLQuery through its whole course on a small table: text, parameters, open, field
 * descriptions, rows and close. Setting the text determines which parameters exist, so values are
 * given after it and before open. Open leaves the query on the first row, from which next moves
 * forward until eof. No test here opens the connection itself; opening the query is enough.
 * Results are read either as a whole record through a RecordWriter or one column at a time with
 * value.
 */
#include "data/sql/SQLQuery.h"

#include "core/Exceptions.h"
#include "data/sql/SQLConnection.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <optional>

namespace lirko {
namespace {

// Row 1 fills every column except HUOM and KUVA, and row 2 only the two required ones, so between
// them they cover values and nulls. The table's nine columns give one of each field type that the
// description test expects.
const std::vector<std::string> kLirTable{
    "create table LIR (ID integer not null primary key, NIMI varchar(40) not null, "
    "KOODI char(10), PITUUS double precision, PALKKA numeric(9,2), SYNTYNYT date, "
    "HUOM varchar(80), KUVAUS blob sub_type 1, KUVA blob)",
    "insert into LIR values (1, 'Äijälä', 'AB', 1.75, 2500.50, '1970-05-17 13:45:10', "
    "null, 'pitkä teksti', null)",
    "insert into LIR (ID, NIMI) values (2, 'Berg')",
};

// Each test gets its own database, connection and query, so deletions and procedures made by one
// test stay there.
class SQLQueryTest : public ::testing::Test {
protected:
    SQLQueryTest() {
        test::applyProgramSettings(connection, database.path());
        // The query is given the connection's address, so the connection has to outlive it.
        query.setConnection(&connection);
    }

    // Sets the text and tries to open, turning the outcome into a string that can be compared.
    // Only EDatabaseError is caught; another kind of exception leaves the function and fails the
    // test. After "<opened>" the query is still open.
    QString openMessage(const QString& text) {
        query.setText(text);
        try {
            query.open();
        } catch (const EDatabaseError& error) {
            return error.message();
        }
        return QStringLiteral("<opened>");
    }

    // The order of these three matters: they are destroyed from the bottom up, the query before
    // the connection it points to and the connection before its database.
    test::TestDatabase database{kLirTable};
    SQLConnection connection;
    SQLQuery query;
};

TEST_F(SQLQueryTest, DescribesTheColumnsOfTheDemoShape) {
    query.setText(QStringLiteral("select * from lir"));
    query.open();
    struct Expected {
        const char* name;
        FieldType type;
        int size;
        bool required;
    };
    // Size is the declared length for text columns, the scale for ftBCD and 0 for the rest:
    // VARCHAR(40) gives 40, NUMERIC(9,2) gives 2. Only the columns declared not null are required.
    const Expected expected[] = {
        {"ID", FieldType::ftInteger, 0, true},        {"NIMI", FieldType::ftString, 40, true},
        {"KOODI", FieldType::ftFixedChar, 10, false}, {"PITUUS", FieldType::ftFloat, 0, false},
        {"PALKKA", FieldType::ftBCD, 2, false},       {"SYNTYNYT", FieldType::ftDateTime, 0, false},
        {"HUOM", FieldType::ftString, 80, false},     {"KUVAUS", FieldType::ftMemo, 0, false},
        {"KUVA", FieldType::ftBlob, 0, false},
    };
    // Stops the test on a wrong count, because the loop indexes both lists by the same number.
    ASSERT_EQ(query.fields().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const FieldDef& field = query.fields()[i];
        EXPECT_EQ(field.name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(field.type, expected[i].type);
        EXPECT_EQ(field.size, expected[i].size);
        EXPECT_EQ(field.required, expected[i].required);
        EXPECT_FALSE(field.readOnly);
    }
    // Field 4 is PALKKA, NUMERIC(9,2): its precision is kept apart from size, which repeats the
    // scale.
    EXPECT_EQ(query.fields()[4].precision, 9);
    EXPECT_EQ(query.fields()[4].scale, 2);
}

TEST_F(SQLQueryTest, ReadsEveryValueOfARowUnchanged) {
    // The order by matters: the checks below take ID 1 as the first row.
    query.setText(QStringLiteral("select * from lir order by id"));
    query.open();
    ASSERT_FALSE(query.eof());
    // The writer is made for the number of fields. readCurrent fills it, finish hands out the
    // Record, and the same writer then serves the second row.
    RecordWriter writer(static_cast<int>(query.fields().size()));
    query.readCurrent(writer);
    const Record row = writer.finish();
    EXPECT_EQ(row.intValue(0), 1);
    EXPECT_EQ(row.bytesValue(1), "Äijälä");
    EXPECT_EQ(row.bytesValue(2), "AB") << "Trim Char removes the CHAR padding";
    EXPECT_DOUBLE_EQ(row.doubleValue(3), 1.75);
    // 2500.50 at scale 2 is the integer 250050.
    EXPECT_EQ(row.intValue(4), 250050);
    // 1970-05-17 is day 40723 after 1858-11-17; 13:45:10 in 1/10000 s.
    EXPECT_EQ(row.dateTimeValue(5), (DateTime{40723, (13 * 3600 + 45 * 60 + 10) * 10000u}));
    EXPECT_TRUE(row.isNull(6));
    EXPECT_EQ(row.bytesValue(7), "pitkä teksti");
    EXPECT_TRUE(row.isNull(8));

    query.next();
    ASSERT_FALSE(query.eof());
    query.readCurrent(writer);
    const Record second = writer.finish();
    EXPECT_EQ(second.intValue(0), 2);
    EXPECT_TRUE(second.isNull(2));
    // eof turns true only on the step past the last row, not on reaching it.
    query.next();
    EXPECT_TRUE(query.eof());
}

TEST_F(SQLQueryTest, DuplicateNamesTakeTheFirstFreeSuffix) {
    query.setText(QStringLiteral("select id, nimi as id, id, 1 as id_1 from lir"));
    query.open();
    QStringList names;
    for (const FieldDef& field : query.fields())
        names << field.name;
    // Taken column by column: id is ID; the second ID gets _1; the third finds ID and ID_1 taken
    // and gets _2; id_1 collides with the ID_1 already given out and becomes ID_1_1.
    EXPECT_EQ(names, (QStringList{"ID", "ID_1", "ID_2", "ID_1_1"}));
    EXPECT_TRUE(query.fields()[3].readOnly) << "an expression has no column to write to";
}

TEST_F(SQLQueryTest, OpeningFailuresComeInTheirOrder) {
    struct Case {
        const char* name;
        QString text;
        QString message;
    };
    // The second case has a syntax error and also a parameter without a value. It reports the
    // syntax, so the database sees the text before values are checked. The update matches no row,
    // as no ID is 0.
    const Case cases[] = {
        {"empty text", QString(), "Missing query, table name or procedure name"},
        {"syntax error before a missing parameter",
         QStringLiteral("selec * from lir where id = :id"),
         "Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 1, column 1\nselec"},
        {"parameter without value", QStringLiteral("select * from lir where id = :id"),
         "No value for parameter 'id'"},
        {"statement without result", QStringLiteral("update lir set huom = 'x' where id = 0"),
         "SQLDataSetLir: Cursor not returned from Query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openMessage(c.text), c.message);
        // A failed open must not leave the query active.
        EXPECT_FALSE(query.active());
    }
}

TEST_F(SQLQueryTest, MarkersInsideQuotesAreText) {
    // Had :a or :b been taken for a parameter, open would have failed for want of a value.
    EXPECT_EQ(openMessage(QStringLiteral("select ':a' || \":b\" from lir")), "<opened>");
    EXPECT_TRUE(query.params().empty());
}

TEST_F(SQLQueryTest, ParameterValuesSurviveANewTextWithTheSameName) {
    query.setText(QStringLiteral("select nimi from lir where id = :ID"));
    // Names are matched without regard to case, here id against :ID; true means that the text has
    // such a parameter.
    ASSERT_TRUE(query.setParamValue(QStringLiteral("id"), SqlParam{FieldType::ftInteger, 2}));
    query.setText(QStringLiteral("select nimi from lir where id = :id and :other = 1"));
    ASSERT_EQ(query.params().size(), 2u);
    // The new text keeps the value set for :ID under :id, while :other is new. Parameters stand in
    // the order of their appearance.
    EXPECT_TRUE(query.params()[0].value.has_value());
    query.setParamValue(QStringLiteral("OTHER"), SqlParam{FieldType::ftInteger, 1});
    // Succeeds only because both values are present; the carried-over 2 selects Berg.
    query.open();
    EXPECT_EQ(std::get<std::string>(query.value(0)), "Berg");
}

TEST_F(SQLQueryTest, StatementTextIsEveryLineWithCrLf) {
    query.setText(QStringLiteral("select *\nfrom lir\n"));
    // Each line ends in CR LF, the last one too. The closing line feed of the input does not add
    // an empty third line.
    EXPECT_EQ(query.statementText(), QStringLiteral("select *\r\nfrom lir\r\n"));
    query.setText(QStringLiteral("  "));
    EXPECT_EQ(query.statementText(), QStringLiteral("  \r\n"));
}

TEST_F(SQLQueryTest, StatementWithoutResultStaysInEffect) {
    // Open reports an error although the delete itself was carried out and committed: one of the
    // two rows is gone afterwards.
    EXPECT_EQ(openMessage(QStringLiteral("delete from lir where id = 2")),
              "SQLDataSetLir: Cursor not returned from Query");
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(database.queryText("select count(*) from lir"), "1");
}

// A plain select reads in a transaction that may only read; selects that need more still run.
TEST_F(SQLQueryTest, SelectsThatWriteOrLockStillRun) {
    // The procedure inserts before it hands out its row, so merely fetching from it writes to the
    // database.
    database.run({"create table LOKI (N integer)",
                  "create procedure KIRJAA returns (N integer) as begin "
                  "insert into LOKI values (1); N = 7; suspend; end"});
    const struct {
        const char* name;
        const char* sql;
        // Left empty where the statement has no :P, and then no value is set.
        std::optional<SqlParam> param; // the value of :P
        const char* firstValue;
    } cases[] = {
        {"a selectable procedure that writes before its first row", "select N from KIRJAA",
         std::nullopt, "7"},
        {"a BLOB parameter", "select cast(:P as blob sub_type text) from rdb$database",
         SqlParam{FieldType::ftMemo, std::string("pitkä")}, "pitkä"},
        {"a row locked", "select NIMI from LIR where ID = 2 with lock", std::nullopt, "Berg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        query.setText(QString::fromUtf8(c.sql));
        if (c.param) {
            ASSERT_TRUE(query.setParamValue(QStringLiteral("P"), *c.param));
        }
        ASSERT_NO_THROW(query.open());
        const Value value = query.value(0);
        // The procedure's N arrives as an integer and the other two results as strings; both are
        // brought to text for one comparison.
        const std::string text = std::holds_alternative<std::string>(value)
                                     ? std::get<std::string>(value)
                                     : std::to_string(std::get<std::int64_t>(value));
        EXPECT_EQ(text, c.firstValue);
        query.close();
    }
    // The procedure's work is in the database, once.
    EXPECT_EQ(database.queryText("select count(*) from LOKI"), "1");
    EXPECT_FALSE(connection.inTransaction());
}

TEST_F(SQLQueryTest, FirstExecutesAgainOnlyAfterMovingOn) {
    // This table comes with a means of counting executions, so the test needs its own database and
    // connection instead of the fixture's.
    test::TestDatabase counted(test::countedTableSql(
        "LIR", {"ID integer not null primary key", "NIMI varchar(40) not null"}));
    counted.run({"insert into LIR values (1, 'a')", "insert into LIR values (2, 'b')"});
    SQLConnection other;
    test::applyProgramSettings(other, counted.path());
    SQLQuery q;
    q.setConnection(&other);
    q.setText(QStringLiteral("select * from lir"));
    q.open();
    EXPECT_EQ(test::executionCount(counted), 1);
    // On the first row there is nothing to go back to, so the count stays at 1.
    q.first();
    EXPECT_EQ(test::executionCount(counted), 1) << "still on the first row";
    q.next();
    // The query has moved on to row 2, so going back runs the statement again and the count
    // becomes 2.
    q.first();
    EXPECT_EQ(test::executionCount(counted), 2);
    EXPECT_EQ(std::get<std::int64_t>(q.value(0)), 1);
}

} // namespace
} // namespace lirko
