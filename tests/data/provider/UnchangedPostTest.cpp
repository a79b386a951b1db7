// A post that changes no value as the column stores it is no change: nothing enters the change
// log or the undo steps, and Update sends nothing (the table's update trigger never fires). What
// the database would store differently is a change.
#include "ProviderWiring.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace lirko {
namespace {

// T with one row (1, initial, 'a'); its trigger counts the rows every UPDATE reaches.
std::vector<std::string> tableWith(const char* type, const char* initial) {
    return {std::string("create table T (ID integer not null primary key, V ") + type +
                ", W varchar(10))",
            std::string("insert into T values (1, ") + initial + ", 'a')",
            "create generator G_UPDATES",
            "create trigger T_UPDATED for T before update as declare n double precision; "
            "begin n = gen_id(G_UPDATES, 1); end"};
}

struct Opened {
    explicit Opened(const test::TestDatabase& database) : window(database.path()) {
        window.connection.databaseDialect = true; // as the window connects
        window.query.setText(QStringLiteral("select * from T"));
        window.build();
    }
    ClientDataSet& dataSet() { return window.dataSet; }
    Field& field(const char* name) { return window.dataSet.fieldByName(QString::fromUtf8(name)); }
    test::ProviderWiring window;
};

struct ValueCase {
    const char* name;
    unsigned short dialect;
    const char* type;    // of V
    const char* initial; // SQL literal of V
    // Set into V one after the other in one edit; an empty text sets null.
    std::vector<const char*> typed;
    bool changes;
};

const ValueCase kValueCases[] = {
    {"VARCHAR typed again", 1, "varchar(10)", "'abc'", {"abc"}, false},
    {"VARCHAR changed and typed back", 1, "varchar(10)", "'abc'", {"x", "", "abc"}, false},
    {"VARCHAR with a trailing blank", 1, "varchar(10)", "'abc'", {"abc "}, true},
    {"VARCHAR in another case", 1, "varchar(10)", "'abc'", {"ABC"}, true},
    {"CHAR typed without its padding", 1, "char(10)", "'HKI-01'", {"HKI-01"}, false},
    {"CHAR typed with blanks to its length", 1, "char(10)", "'HKI-01'", {"HKI-01    "}, false},
    {"CHAR with a leading blank", 1, "char(10)", "'HKI-01'", {" HKI-01"}, true},
    {"CHAR OCTETS typed as the text of its bytes",
     1,
     "char(4) character set octets",
     "'ab'",
     {"ab"},
     false},
    {"NULL cleared", 1, "varchar(10)", "null", {"x", ""}, false},
    {"NULL given a text", 1, "varchar(10)", "null", {"x"}, true},
    {"INTEGER typed with a sign", 1, "integer", "7", {"+7"}, false},
    {"NUMERIC(9,2) without its decimals", 1, "numeric(9,2)", "3250.00", {"3250"}, false},
    {"NUMERIC(9,2) 1.5 for 1.50", 1, "numeric(9,2)", "1.50", {"1.5"}, false},
    {"NUMERIC(9,2) another cent", 1, "numeric(9,2)", "1.50", {"1.51"}, true},
    {"NUMERIC(15,2) of dialect 1, a double, 1.50 for 1.5",
     1,
     "numeric(15,2)",
     "1.5",
     {"1.50"},
     false},
    {"NUMERIC(18,4) of dialect 3 1.50 for 1.5", 3, "numeric(18,4)", "1.5", {"1.50"}, false},
    {"NUMERIC(18,4) of dialect 3 a ten-thousandth more",
     3,
     "numeric(18,4)",
     "1.5",
     {"1.5001"},
     true},
    {"FLOAT typed as it shows", 1, "float", "0.3", {"0.3"}, false},
    {"DOUBLE typed as it shows", 1, "double precision", "0.1", {"0.10"}, false},
    {"TIMESTAMP typed again",
     1,
     "timestamp",
     "'2021-05-06 07:08:09'",
     {"2021-05-06 07:08:09"},
     false},
    {"TIMESTAMP a second later",
     1,
     "timestamp",
     "'2021-05-06 07:08:09'",
     {"2021-05-06 07:08:10"},
     true},
    {"BOOLEAN 1 for True", 3, "boolean", "true", {"1"}, false},
    {"BOOLEAN False for True", 3, "boolean", "true", {"False"}, true},
    {"text BLOB typed again", 1, "blob sub_type text", "'muistio'", {"muistio"}, false},
    {"text BLOB with another line end", 1, "blob sub_type text", "'muistio'", {"muistio\n"}, true},
};

TEST(UnchangedPost, NoValueChangedIsNoChange) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        const test::TestDatabase database(tableWith(c.type, c.initial), c.dialect);
        const std::string before = database.queryText("select cast(V as varchar(40)) from T");
        Opened opened(database);
        ClientDataSet& dataSet = opened.dataSet();
        dataSet.edit();
        for (const char* text : c.typed)
            opened.field("V").setText(QString::fromUtf8(text));
        EXPECT_EQ(dataSet.modified(), c.changes);
        // As a move completes the row: posted when a value changed, else cancelled.
        dataSet.checkBrowseMode();
        EXPECT_EQ(dataSet.changeCount(), c.changes ? 1 : 0);
        EXPECT_EQ(dataSet.canUndo(), c.changes);
        EXPECT_EQ(dataSet.dataChanged(), c.changes);

        EXPECT_EQ(dataSet.applyUpdates(0), 0);
        EXPECT_EQ(database.generatorValue("G_UPDATES"), c.changes ? 1 : 0);
        if (!c.changes) {
            EXPECT_EQ(database.queryText("select cast(V as varchar(40)) from T"), before);
        }
    }
}

TEST(UnchangedPost, BinaryDataSetToItsOwnBytesIsNoChange) {
    const test::TestDatabase database(tableWith("blob sub_type 0", "x'00FF0D0A'"));
    Opened opened(database);
    ClientDataSet& dataSet = opened.dataSet();
    const Value bytes = opened.field("V").value();
    ASSERT_EQ(bytes, Value{std::string("\x00\xFF\r\n", 4)});
    dataSet.edit();
    opened.field("V").setValue(bytes);
    dataSet.post();
    EXPECT_EQ(dataSet.changeCount(), 0);

    dataSet.edit();
    opened.field("V").setValue(Value{std::string("\x00\xFF\r", 3)});
    dataSet.post();
    EXPECT_EQ(dataSet.changeCount(), 1);
}

// Beside a column that did change, one typed again keeps no mark and its value as read: only
// the changed column is sent and shows as changed.
TEST(UnchangedPost, OnlyTheColumnsWhoseValueChangedAreMarked) {
    const test::TestDatabase database(tableWith("char(10)", "'HKI-01'"));
    Opened opened(database);
    ClientDataSet& dataSet = opened.dataSet();
    dataSet.edit();
    opened.field("V").setText(QStringLiteral("HKI-01 "));
    opened.field("W").setText(QStringLiteral("b"));
    dataSet.post();
    ASSERT_EQ(dataSet.changeCount(), 1);
    EXPECT_EQ(dataSet.changeLog()[0]->change->assigned, (std::vector<bool>{false, false, true}));
    // The value as held, as the database gives it back: without the blank typed after it.
    EXPECT_EQ(opened.field("V").value(), Value{std::string("HKI-01")});
    EXPECT_EQ(dataSet.applyUpdates(0), 0);
    EXPECT_EQ(database.queryText("select V || '|' || W from T"), "HKI-01    |b");
}

// A row with a pending change stays as it is: the edit that changes nothing adds no step, so one
// undo takes the row back to the values read.
TEST(UnchangedPost, APendingChangeEditedWithoutAChangeStaysAsItWas) {
    const test::TestDatabase database(tableWith("varchar(10)", "'abc'"));
    Opened opened(database);
    ClientDataSet& dataSet = opened.dataSet();
    dataSet.edit();
    opened.field("V").setText(QStringLiteral("x"));
    dataSet.post();
    ASSERT_EQ(dataSet.changeCount(), 1);

    dataSet.edit();
    opened.field("V").setText(QStringLiteral("x"));
    opened.field("W").setText(QStringLiteral("a"));
    dataSet.post();
    EXPECT_EQ(dataSet.changeCount(), 1);
    EXPECT_EQ(dataSet.changeLog()[0]->change->assigned, (std::vector<bool>{false, true, false}));

    ASSERT_TRUE(dataSet.undo());
    EXPECT_EQ(dataSet.changeCount(), 0);
    EXPECT_EQ(opened.field("V").value(), Value{std::string("abc")});
    EXPECT_FALSE(dataSet.undo());
}

// A new row is new whatever it holds; edited again without a change it stays one insertion with
// one step.
TEST(UnchangedPost, AnInsertionStaysAnInsertion) {
    const test::TestDatabase database(tableWith("varchar(10)", "'abc'"));
    Opened opened(database);
    ClientDataSet& dataSet = opened.dataSet();
    dataSet.append();
    opened.field("ID").setText(QStringLiteral("2"));
    dataSet.post();
    ASSERT_EQ(dataSet.changeCount(), 1);

    dataSet.edit();
    opened.field("ID").setText(QStringLiteral("2"));
    opened.field("V").clear();
    dataSet.post();
    ASSERT_EQ(dataSet.changeCount(), 1);
    EXPECT_EQ(dataSet.changeLog()[0]->change->status, RowStatus::Inserted);
    ASSERT_TRUE(dataSet.undo());
    EXPECT_EQ(dataSet.recordCount(), 1);
    EXPECT_FALSE(dataSet.undo());

    dataSet.append();
    opened.field("ID").setText(QStringLiteral("3"));
    dataSet.post();
    dataSet.edit();
    opened.field("ID").setText(QStringLiteral("3"));
    dataSet.post();
    EXPECT_EQ(dataSet.applyUpdates(0), 0);
    EXPECT_EQ(database.queryText("select list(R) from (select ID || '=' || coalesce(V, '<null>') "
                                 "as R from T order by ID)"),
              "1=abc,3=<null>");
    EXPECT_EQ(database.generatorValue("G_UPDATES"), 0);
}

} // namespace
} // namespace lirko
