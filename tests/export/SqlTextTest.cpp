// Statements written from rows: every value an exact literal, names quoted as the connection
// quotes them, and the statements giving back the same values when a real database runs them.
#include "export/text/SqlText.h"

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Record.h"
#include "data/dataset/TextValue.h"
#include "support/QtPrinters.h"
#include "support/RowsText.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko::snapshot {
namespace {

using test::u8;

// A scale above 0 also sets a precision of 18, and without a scale both stay 0. Tests therefore
// give scaled numbers as integers: 5 with scale 2 stands for 0.05.
FieldDef field(const char* name, FieldType type, int size = 0, int scale = 0) {
    FieldDef def{QString::fromUtf8(name), type, size};
    def.precision = scale > 0 ? 18 : 0;
    def.scale = scale;
    return def;
}

// Gives the bytes the form that appendRawText uses inside a text value. The case built on it
// expects x'E400FF' for a string field, so sqlLiteral has to tell this form from ordinary text and
// write the bytes in hex.
std::string raw(std::string_view bytes) {
    std::string value;
    appendRawText(bytes, value);
    return value;
}

// The time part counts ten-thousandths of a second: 37230 seconds are 10:20:30, and the last four
// digits are the .1234.
const DateTime kMorning{60311, 372301234}; // 2024-01-02 10:20:30.1234

TEST(SqlTextTest, EveryValueIsAnExactLiteral) {
    // The field definition matters as much as the value. An empty string becomes '' for a memo but
    // x'' for a binary field, the integer 1 becomes TRUE for a boolean, and the same day count is
    // written with or without a time depending on the type. The integer case is one above the
    // smallest 64-bit value, as C++ has no plain literal for the smallest itself.
    const struct {
        const char* name;
        FieldDef def;
        Value value;
        const char* literal;
    } cases[] = {
        {"NULL", field("I", FieldType::ftInteger), Value{}, "NULL"},
        {"an integer", field("I", FieldType::ftLargeint), std::int64_t{-9223372036854775807},
         "-9223372036854775807"},
        {"a scaled number keeps every decimal", field("N", FieldType::ftFMTBcd, 0, 4),
         std::int64_t{-12345}, "-1.2345"},
        {"a scaled number below one", field("N", FieldType::ftBCD, 0, 2), std::int64_t{5}, "0.05"},
        {"a double in its shortest exact text", field("D", FieldType::ftFloat), 0.1, "0.1"},
        {"a single-precision number", field("F", FieldType::ftFloat, kSingleFloatSize),
         static_cast<double>(0.3f), "0.3"},
        {"a boolean", field("B", FieldType::ftBoolean), std::int64_t{1}, "TRUE"},
        {"a timestamp with all its decimals", field("T", FieldType::ftTimeStamp), kMorning,
         "'2024-01-02 10:20:30.1234'"},
        {"a timestamp at midnight still names its time", field("T", FieldType::ftDateTime),
         DateTime{60311, 0}, "'2024-01-02 00:00:00'"},
        {"a date", field("D", FieldType::ftDate), DateTime{60311, 0}, "'2024-01-02'"},
        {"a time", field("T", FieldType::ftTime), DateTime{0, 372301234}, "'10:20:30.1234'"},
        {"a text with quotes and a line break", field("S", FieldType::ftString, 20),
         std::string("it's\r\n\"ok\""), "'it''s\r\n\"ok\"'"},
        {"a text outside ASCII", field("S", FieldType::ftString, 20), std::string("Čelić €"),
         "'Čelić €'"},
        {"the empty text", field("M", FieldType::ftMemo), std::string(), "''"},
        {"text bytes that did not decode", field("S", FieldType::ftString, 4),
         raw(std::string_view("\xE4\x00\xFF", 3)), "x'E400FF'"},
        {"binary data", field("K", FieldType::ftBlob), std::string("\x00\x1F\xAB", 3), "x'001FAB'"},
        {"no bytes", field("K", FieldType::ftVarBytes, 4), std::string(), "x''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sqlLiteral(c.def, c.value), u8(c.literal));
    }
}

std::vector<FieldDef> tableFields() {
    // The four positions are used throughout: the key flags, the cell ranges and the record writer
    // below all count on ID, Nimi, PALKKA, KAKSI in this order.
    std::vector<FieldDef> defs = {
        field("ID", FieldType::ftInteger), field("Nimi", FieldType::ftString, 20),
        field("PALKKA", FieldType::ftBCD, 0, 2), field("KAKSI", FieldType::ftInteger)};
    defs[1].originColumn = QStringLiteral("Nimi"); // a quoted column as the table stores it
    defs[3].expression = true;                     // ID * 2: no column to write
    return defs;
}

DataPacket tableRows() {
    DataPacket packet;
    packet.fields = tableFields();
    const auto add = [&packet](std::int64_t id, const char* name, std::int64_t pay) {
        // The writer is made for four fields, matching tableFields, and the indexes below follow
        // that list. The pay is given in hundredths, so 150000 is written as 1500.00 and 99 as
        // 0.99.
        RecordWriter writer(4);
        writer.setInt(0, id);
        writer.setBytes(1, name);
        writer.setInt(2, pay);
        // The expression field holds a value in the row as well, so leaving it out of the
        // statements has to come from its definition and not from a NULL.
        writer.setInt(3, id * 2);
        packet.rows.push_back(Row{writer.finish(), nullptr});
    };
    add(1, "O'Brien", 150000);
    add(2, "Lind", 99);
    return packet;
}

TEST(SqlTextTest, StatementsForARangeInTheConnectionsQuoting) {
    ClientDataSet set(QStringLiteral("Rows"));
    set.openPacket(tableRows());
    // A pending change of the key: the update still finds the row by the key the database has.
    set.first();
    set.edit();
    set.field(0).setText(QStringLiteral("10"));
    set.post();
    // There is one flag per field and ID alone is the key. The two tables differ in the quoting
    // text: a double quote puts names in quotes, and an empty one leaves them bare.
    const std::vector<bool> key = {true, false, false, false};
    const SqlTable dialect3{QStringLiteral("Henkilö Data"), QStringLiteral("\""), key};
    const SqlTable dialect1{QStringLiteral("HENKILO"), QString(), key};
    // A range is first row, last row, first column, last column, counted from 0 with both ends
    // included. This one covers both rows and all four columns, while {1, 1, 1, 2} is the second
    // row with Nimi and PALKKA.
    const CellRange all{0, 1, 0, 3};
    // The inserts write the edited key 10, but the updates look for ID = 1, the value before the
    // edit. Updates leave the key out of SET even when the range covers it, and they still use it
    // in WHERE when the range does not, as in the case with column 2 alone.
    const struct {
        const char* name;
        bool update;
        SqlTable table;
        CellRange range;
        const char* text;
    } cases[] = {
        {"inserts, quoted, without the expression", false, dialect3, all,
         "INSERT INTO \"Henkilö Data\" (\"ID\", \"Nimi\", \"PALKKA\") VALUES (10, 'O''Brien', "
         "1500.00);\n"
         "INSERT INTO \"Henkilö Data\" (\"ID\", \"Nimi\", \"PALKKA\") VALUES (2, 'Lind', 0.99);\n"},
        {"inserts of some columns, bare names in dialect 1",
         false,
         dialect1,
         {1, 1, 1, 2},
         "INSERT INTO HENKILO (Nimi, PALKKA) VALUES ('Lind', 0.99);\n"},
        {"updates by the key as the database holds it", true, dialect3, all,
         "UPDATE \"Henkilö Data\" SET \"Nimi\" = 'O''Brien', \"PALKKA\" = 1500.00 WHERE \"ID\" = "
         "1;\n"
         "UPDATE \"Henkilö Data\" SET \"Nimi\" = 'Lind', \"PALKKA\" = 0.99 WHERE \"ID\" = 2;\n"},
        {"updates of one column in dialect 1",
         true,
         dialect1,
         {0, 0, 2, 2},
         "UPDATE HENKILO SET PALKKA = 1500.00 WHERE ID = 1;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = c.update ? updateStatements(set, c.range, c.table)
                                      : insertStatements(set, c.range, c.table);
        EXPECT_EQ(text, u8(c.text));
    }
}

TEST(SqlTextTest, WhatCannotBeWrittenIsRefused) {
    ClientDataSet set(QStringLiteral("Rows"));
    set.openPacket(tableRows());
    // Three tables that each lack at most one thing: the key, nothing, and the name. Each refusal
    // then has a single cause. The case without a key asks for column 1, which could be written,
    // so the missing key alone is to blame.
    const SqlTable noKey{QStringLiteral("T"), QString(), {false, false, false, false}};
    const SqlTable keyed{QStringLiteral("T"), QString(), {true, false, false, false}};
    const SqlTable noTable{QString(), QString(), {true, false, false, false}};
    const struct {
        const char* name;
        bool update;
        SqlTable table;
        CellRange range;
        const char* error;
    } cases[] = {
        {"no table",
         false,
         noTable,
         {0, 0, 0, 0},
         "Unable to resolve records.  Table name not found."},
        {"updates without a key",
         true,
         noKey,
         {0, 0, 1, 1},
         "Unable to find record.  No key specified"},
        {"an update of the key alone",
         true,
         keyed,
         {0, 0, 0, 0},
         "No column of the range can be written"},
        {"an insert of the expression alone",
         false,
         keyed,
         {0, 1, 3, 3},
         "No column of the range can be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)(c.update ? updateStatements(set, c.range, c.table)
                            : insertStatements(set, c.range, c.table));
            // Reached only when no exception was thrown. The failure is recorded and the loop goes
            // on to the other cases.
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), u8(c.error));
        }
    }
}

// The literals, run by the database, give back the values they were written from.
TEST(SqlTextTest, ADatabaseReadsTheLiteralsBackAsTheValues) {
    for (const unsigned short dialect : {1, 3}) {
        SCOPED_TRACE(dialect);
        const bool three = dialect == 3;
        // In dialect 1 the type DATE also holds the time of day, so TS is declared as date there
        // and can take the full timestamp. The separate date, time and boolean columns are made in
        // dialect 3 only.
        test::TestDatabase db({std::string("create table T (N numeric(9,4), D double precision, "
                                           "S varchar(20), K varchar(4) character set octets, ") +
                               (three ? "TS timestamp, DT date, TM time, B boolean)" : "TS date)")},
                              dialect);
        // The names must be those of the table just created, and each definition pairs with the
        // value at the same position in row. The block for dialect 3 below extends both lists in
        // step.
        std::vector<FieldDef> defs = {
            field("N", FieldType::ftBCD, 0, 4), field("D", FieldType::ftFloat),
            field("S", FieldType::ftString, 20), field("K", FieldType::ftVarBytes, 4),
            field("TS", FieldType::ftDateTime)};
        // -12345 with scale 4 is the -1.2345 asked for below. The bytes 00 FF are given with their
        // length because the first one is zero and would otherwise end the string.
        std::vector<Value> row = {std::int64_t{-12345}, 0.1 + 0.2, std::string("it's\n"),
                                  std::string("\x00\xFF", 2), kMorning};
        if (three) {
            defs.push_back(field("DT", FieldType::ftDate));
            defs.push_back(field("TM", FieldType::ftTime));
            defs.push_back(field("B", FieldType::ftBoolean));
            row.push_back(DateTime{60311, 0});
            row.push_back(DateTime{0, 372301234});
            row.push_back(std::int64_t{0});
        }
        // The column list holds the indexes 0, 1, 2 and so on, so that the statement writes every
        // field.
        std::vector<int> columns(defs.size());
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i] = static_cast<int>(i);
        // The key flags are left empty, as an insert does not look for an existing row.
        const SqlTable table{QStringLiteral("T"), three ? QStringLiteral("\"") : QString(), {}};
        std::string statement = insertStatement(table, defs, columns, row).toStdString();
        // The statement ends in a semicolon and a line feed, which belong to a script of several
        // statements, so both are taken off before this single one is run. The line feed is last
        // and goes first.
        statement.pop_back(); // the line end
        statement.pop_back(); // the ";"
        db.run1(statement);
        // The comparison is left to the database and its literals are written by hand, so a
        // mistake in sqlLiteral cannot hide by appearing on both sides. The line feed is built
        // with ascii_char(10), apart from the text literal being tested.
        std::string where = "N = -1.2345 and D = 0.30000000000000004 and S = 'it''s' || "
                            "ascii_char(10) and K = x'00FF' and TS = '2024-01-02 10:20:30.1234'";
        if (three)
            where += " and DT = '2024-01-02' and TM = '10:20:30.1234' and B = false";
        // The conditions are joined with "and", so one value that came back changed or NULL makes
        // the count 0.
        EXPECT_EQ(db.queryText("select count(*) from T where " + where), "1");
    }
}

} // namespace
} // namespace lirko::snapshot
