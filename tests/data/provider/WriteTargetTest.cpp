// What a result writes to, as the database describes it: every column to its own table or to
// none, the table as the catalog names it, rows read back through a view, and results that can
// be written nowhere. The database is read back after every apply.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
#include "support/DataSetSteps.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::failure;
using test::setText;

// Each test gets its own fixture, and so its own database, and then calls open to put known names
// in the tables and build a fresh window on the query. From there the tests go one way: edit and
// post change the client's rows and fill the change log, the resolver turns a logged change into
// SQL, applyUpdates sends it, and the tables are queried outside the window to see what was really
// written.
class WriteTargetTest : public ::testing::Test {
protected:
    // The names are reset before the window reads them, so a test may call open again in a loop
    // and start from the same rows. The previous window is destroyed here: a reference to its
    // dataSet does not outlive the next call.
    void open(const char* query) {
        database.run(rows);
        window = std::make_unique<test::ProviderWiring>(database.path());
        window->connection.databaseDialect = true;
        window->query.setText(QString::fromUtf8(query));
        window->build();
    }
    // One string for five tables, so that a write that lands in the wrong table shows up too.
    // Right after open it is "1:Ann 2:Bob / 10:Ann 11:Ink / q / qx / A". In SQL a quote inside a
    // quoted name is doubled, so the fourth table's name is Q, a quote, X.
    std::string tables() const {
        return database.queryText("select list(ID || ':' || NAME, ' ') from CUSTOMER") + " / " +
               database.queryText("select list(ID || ':' || NAME, ' ') from ORDERS") + " / " +
               database.queryText("select NAME from \"Q\"") + " / " +
               database.queryText("select NAME from \"Q\"\"X\"") + " / " +
               database.queryText("select NAME from STAMPED");
    }

    // Customer 1 and order 10 are both 'Ann' on purpose: the join test needs a value that matches
    // in both tables. 'A' is in upper case already, as the trigger on STAMPED would make it.
    const std::vector<std::string> rows{
        "update CUSTOMER set NAME = case ID when 1 then 'Ann' else 'Bob' end",
        "update ORDERS set NAME = case ID when 10 then 'Ann' else 'Ink' end",
        "update \"Q\" set NAME = 'q'",
        "update \"Q\"\"X\" set NAME = 'qx'",
        "update STAMPED set NAME = 'A'",
    };
    // Declared before window, so it is destroyed after it: the window's connection never outlasts
    // its database.
    const test::TestDatabase database{test::kWriteTargetTables, 3};
    std::unique_ptr<test::ProviderWiring> window;
};

TEST_F(WriteTargetTest, AJoinedTablesColumnIsReadOnlyAndNeverWritten) {
    // The order's NAME matches the customer's: written into CUSTOMER under its own name, the
    // where clause would find the customer's row and change it.
    open("select c.ID, o.NAME, c.NAME as CNAME from CUSTOMER c "
         "join ORDERS o on o.CUSTOMER_ID = c.ID where c.ID = 1");
    const std::string before = tables();
    ClientDataSet& d = window->dataSet;
    EXPECT_TRUE(d.fieldByName(QStringLiteral("NAME")).readOnly());
    EXPECT_EQ(d.fieldByName(QStringLiteral("NAME")).def().readOnlyReason,
              QStringLiteral("NAME comes from ORDERS, not from CUSTOMER: it cannot be changed "
                             "here."));
    // One read-only column does not close the result: ID and CNAME still belong to CUSTOMER.
    EXPECT_TRUE(d.readOnlyReason().isEmpty());
    EXPECT_TRUE(d.canModify());
    d.edit();
    // The refusal comes as an exception and leaves the record in edit state, so CNAME can be set
    // below without another edit.
    EXPECT_EQ(failure([&d] { setText(d, "NAME", "Pen"); }),
              QStringLiteral("Field 'NAME' cannot be modified"));

    // The customer's own column goes to CUSTOMER, found by CUSTOMER's columns only.
    setText(d, "CNAME", "Anna");
    d.post();
    // The set clause must use the table's own name for the column, NAME, and not the result's
    // alias CNAME. ORDERS' NAME must be missing from the where clause, where it would be compared
    // with CUSTOMER's column.
    EXPECT_EQ(window->provider.resolver(d.fieldDefs()).statement(*d.changeLog().front()).text,
              QStringLiteral("update \"CUSTOMER\"  set\r\n \"NAME\" = ?\r\nwhere\r\n"
                             " \"ID\" = ? and\r\n \"NAME\" = ?\r\n"));
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(tables(), "1:Anna 2:Bob / 10:Ann 11:Ink / q / qx / A");
    EXPECT_NE(tables(), before);
}

TEST_F(WriteTargetTest, ASelfJoinWritesOnlyTheRowOfItsFirstStanding) {
    const struct {
        const char* name;
        const char* query;
    } cases[] = {
        {"aliases", "select e.ID, e.NAME, b.NAME as BOSS_NAME from CUSTOMER e "
                    "join CUSTOMER b on b.ID = e.BOSS where e.ID = 2"},
        {"the first without alias", "select CUSTOMER.ID, CUSTOMER.NAME, b.NAME as BOSS_NAME "
                                    "from CUSTOMER join CUSTOMER b on b.ID = CUSTOMER.BOSS "
                                    "where CUSTOMER.ID = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round: the first case leaves 'Bobby' in row 2, and setting the same name
        // again would change nothing.
        open(c.query);
        ClientDataSet& d = window->dataSet;
        // The boss's name is another row's: written into this row, it would rename Bob.
        EXPECT_EQ(d.fieldByName(QStringLiteral("BOSS_NAME")).def().readOnlyReason,
                  QStringLiteral("BOSS_NAME belongs to another standing of CUSTOMER in the "
                                 "statement (another row): it cannot be changed here."));
        d.edit();
        setText(d, "NAME", "Bobby");
        d.post();
        // The message is read only when the assertion fails, so front() is not called on an empty
        // error list.
        ASSERT_EQ(d.applyUpdates(0), 0) << d.updateErrors().front().message.toStdString();
        // Cuts out CUSTOMER's part, up to the first separator. Row 1 must still be Ann.
        EXPECT_EQ(tables().substr(0, tables().find(" / ")), "1:Ann 2:Bobby");
    }
}

// Both Q and the table with the quote in its name exist, so a name cut at the quote would find a
// real table and change the wrong row. The last check shows 'q' untouched beside 'changed'.
TEST_F(WriteTargetTest, ANameWithADoubledQuoteIsItsOwnTable) {
    open("select * from \"Q\"\"X\"");
    ClientDataSet& d = window->dataSet;
    d.edit();
    setText(d, "NAME", "changed");
    d.post();
    EXPECT_EQ(window->provider.resolver(d.fieldDefs()).statement(*d.changeLog().front()).text,
              QStringLiteral("update \"Q\"\"X\"  set\r\n \"NAME\" = ?\r\nwhere\r\n"
                             " \"ID\" = ? and\r\n \"NAME\" = ?\r\n"));
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(tables(), "1:Ann 2:Bob / 10:Ann 11:Ink / q / changed / A");
}

TEST_F(WriteTargetTest, AViewReadsBackWhatItsTablesTriggerMade) {
    open("select * from STAMPED_VIEW");
    ClientDataSet& d = window->dataSet;
    d.edit();
    setText(d, "NAME", "bcd");
    d.post();
    ASSERT_EQ(d.applyUpdates(0), 0);
    // 'bcd' was sent and the trigger stored 'BCD': the data set must show the stored value without
    // being opened again.
    EXPECT_EQ(d.fieldByName(QStringLiteral("NAME")).displayText(), QStringLiteral("BCD"));
    // The cache is what the database holds, so the row can be changed again at once.
    d.edit();
    setText(d, "NAME", "efg");
    d.post();
    // The update looks for the old values as well. With 'bcd' still in the cache it would find no
    // row, as the table holds 'BCD'.
    ASSERT_EQ(d.applyUpdates(0), 0) << d.updateErrors().front().message.toStdString();
    EXPECT_EQ(database.queryText("select NAME from STAMPED"), "EFG");
    EXPECT_EQ(d.fieldByName(QStringLiteral("NAME")).displayText(), QStringLiteral("EFG"));
}

TEST_F(WriteTargetTest, EqualRowsOfATableWithoutAKeyChangeOneAtATime) {
    // Run before open, so that the result holds exactly two rows, alike in every column.
    database.run({"delete from LOOSE", "insert into LOOSE values (1, 'x')",
                  "insert into LOOSE values (1, 'x')"});
    open("select * from LOOSE");
    ClientDataSet& d = window->dataSet;
    d.edit();
    setText(d, "B", "y");
    d.post();
    // With no key, the where clause A = 1 and B = 'x' fits both rows. "rows 1" limits the update
    // to one of them.
    EXPECT_EQ(window->provider.resolver(d.fieldDefs()).statement(*d.changeLog().front()).text,
              QStringLiteral("update \"LOOSE\"  set\r\n \"B\" = ?\r\nwhere\r\n"
                             " \"A\" = ? and\r\n \"B\" = ?\r\nrows 1\r\n"));
    ASSERT_EQ(d.applyUpdates(0), 0) << d.updateErrors().front().message.toStdString();
    // The inner query sorts the values so that the list can be compared as text: one 'x' and one
    // 'y' mean that a single row changed.
    EXPECT_EQ(database.queryText("select list(B, ' ') from (select B from LOOSE order by B)"),
              "x y");
    // The other one is deleted, and the changed one stays.
    d.last();
    // Makes sure the delete starts from the unchanged row. On the 'y' row it would remove the
    // wrong one and the last check would mean nothing.
    ASSERT_EQ(d.fieldByName(QStringLiteral("B")).displayText(), QStringLiteral("x"));
    d.deleteRecord();
    ASSERT_EQ(d.applyUpdates(0), 0) << d.updateErrors().front().message.toStdString();
    EXPECT_EQ(database.queryText("select list(B, ' ') from LOOSE"), "y");
}

// CUSTOMER has the key ID, but this result does not show it. Two customers of the same name would
// look alike here, and "rows 1" would change either of them unnoticed, so the statement must go
// without it. Only its text is checked; nothing is applied.
TEST_F(WriteTargetTest, ATableWithAKeyNeverTakesOneOfAlikeRows) {
    // The key is left out of the result: equal rows there may be other rows of the table.
    open("select NAME from CUSTOMER");
    ClientDataSet& d = window->dataSet;
    d.edit();
    setText(d, "NAME", "Zed");
    d.post();
    EXPECT_FALSE(window->provider.resolver(d.fieldDefs())
                     .statement(*d.changeLog().front())
                     .text.contains(QStringLiteral("rows 1")));
}

// An empty reason stands for a result that can be changed, as in the last two cases, so one column
// of the list gives both expectations. The first and third cases do name CUSTOMER and are refused
// for their columns; the second and fourth are refused for what they select from.
TEST_F(WriteTargetTest, ResultsThatCanBeWrittenNowhereSayWhy) {
    const struct {
        const char* name;
        const char* query;
        const char* reason;
    } cases[] = {
        {"an aggregate", "select count(*) from CUSTOMER",
         "The rows cannot be changed: no column of the result can be written to CUSTOMER."},
        {"a derived table", "select * from (select * from CUSTOMER)",
         "The rows cannot be changed: the statement names no table."},
        {"only a joined table's columns",
         "select o.NAME from CUSTOMER c join ORDERS o on o.CUSTOMER_ID = c.ID",
         "The rows cannot be changed: no column of the result can be written to CUSTOMER."},
        {"a selectable procedure", "select * from NUMBERS",
         "The rows cannot be changed: NUMBERS is no table or view."},
        {"a system table", "select RDB$RELATION_NAME from RDB$RELATIONS", ""},
        {"a table", "select * from CUSTOMER", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.query);
        ClientDataSet& d = window->dataSet;
        EXPECT_EQ(d.readOnlyReason(), QString::fromUtf8(c.reason));
        // True just for an empty reason: the data set must refuse changes exactly when it has a
        // reason to show.
        EXPECT_EQ(d.canModify(), *c.reason == '\0');
    }
}

// LOUD is made from a real column, yet its value, such as 'Ann!', is stored in none, so there is
// nowhere to write a change.
TEST_F(WriteTargetTest, AnExpressionSaysWhyItCannotBeChanged) {
    open("select ID, NAME || '!' as LOUD from CUSTOMER");
    const Field& loud = window->dataSet.fieldByName(QStringLiteral("LOUD"));
    EXPECT_TRUE(loud.readOnly());
    EXPECT_EQ(loud.def().readOnlyReason,
              QStringLiteral("LOUD is worked out by the statement: it is no column of a table and "
                             "cannot be changed."));
}

} // namespace
} // namespace lirko
