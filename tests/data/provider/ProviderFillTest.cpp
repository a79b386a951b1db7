// Filling, closing and refreshing the cached result set through the provider, against a real
// database whose table counts how often the query really executes.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
#include "support/DataSetSteps.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

const std::vector<std::string> kTwoRows{
    "insert into LIR_DATA values (1, 'punainen')",
    "insert into LIR_DATA values (2, 'sininen')",
};

std::vector<std::string> countedLir(const std::vector<std::string>& rows) {
    std::vector<std::string> sql = test::countedTableSql("LIR", {"ID integer", "NIMI varchar(40)"});
    sql.insert(sql.end(), rows.begin(), rows.end());
    return sql;
}

enum class QueryLeft { Closed, AtStart, AtEnd };

QueryLeft queryState(const SQLQuery& query) {
    if (!query.active())
        return QueryLeft::Closed;
    return query.eof() ? QueryLeft::AtEnd : QueryLeft::AtStart;
}

using test::failure;

class ProviderFillTest : public ::testing::Test {
protected:
    test::TestDatabase database{countedLir(kTwoRows)};
    test::ProviderWiring window{database.path()};

    std::int64_t executions() const { return test::executionCount(database); }
    QString nimi() const {
        return window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText();
    }
};

// Every moment of the query's life, measured as executions of its statement.
TEST(ProviderExecutionCount, MatchesEveryMoment) {
    using Steps = std::function<void(test::ProviderWiring&)>;
    const Steps build = [](test::ProviderWiring& w) { w.build(); };
    const Steps runQuery = [](test::ProviderWiring& w) {
        w.runQuery(QStringLiteral("select * from lir"));
    };
    const Steps refresh = [](test::ProviderWiring& w) { w.dataSet.refresh(); };
    const Steps close = [](test::ProviderWiring& w) { w.dataSet.close(); };
    const struct {
        const char* name;
        bool rows;
        std::vector<Steps> before; // not counted
        std::vector<Steps> counted;
        std::int64_t executions;
        QueryLeft left;
        int recordCount;
    } cases[] = {
        {"build, rows", true, {}, {build}, 1, QueryLeft::Closed, 2},
        {"build, no rows", false, {}, {build}, 1, QueryLeft::Closed, 0},
        {"start-up, rows", true, {}, {build, runQuery}, 3, QueryLeft::AtStart, 2},
        {"start-up, no rows", false, {}, {build, runQuery}, 2, QueryLeft::AtEnd, 0},
        {"RunQuery, rows", true, {build}, {runQuery}, 2, QueryLeft::AtStart, 2},
        {"RunQuery, no rows", false, {build}, {runQuery}, 1, QueryLeft::AtEnd, 0},
        {"refresh after RunQuery, rows",
         true,
         {build, runQuery},
         {refresh},
         1,
         QueryLeft::AtStart,
         2},
        // The query had reached its end: it runs again so that the refresh shows the table now.
        {"refresh after RunQuery, no rows",
         false,
         {build, runQuery},
         {refresh},
         1,
         QueryLeft::AtEnd,
         0},
        {"refresh after build, rows", true, {build}, {refresh}, 1, QueryLeft::Closed, 2},
        {"close after RunQuery, rows", true, {build, runQuery}, {close}, 0, QueryLeft::AtStart, 0},
        {"close after RunQuery, no rows",
         false,
         {build, runQuery},
         {close},
         0,
         QueryLeft::AtEnd,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(countedLir(c.rows ? kTwoRows : std::vector<std::string>{}));
        test::ProviderWiring window(database.path());
        for (const Steps& step : c.before)
            step(window);
        const std::int64_t before = test::executionCount(database);
        for (const Steps& step : c.counted)
            step(window);
        EXPECT_EQ(test::executionCount(database) - before, c.executions);
        EXPECT_EQ(queryState(window.query), c.left);
        EXPECT_EQ(window.dataSet.recordCount(), c.recordCount);
    }
}

TEST(ProviderExecutionCount, RefreshAfterAnEmptyResultShowsRowsAddedSince) {
    test::TestDatabase database(countedLir({}));
    test::ProviderWiring window(database.path());
    window.build();
    window.runQuery(QStringLiteral("select * from lir"));
    ASSERT_TRUE(window.dataSet.isEmpty());

    database.run(kTwoRows); // another connection adds rows
    std::int64_t before = test::executionCount(database);
    window.dataSet.refresh();
    ASSERT_EQ(window.dataSet.recordCount(), 2);
    EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText(), "punainen");
    EXPECT_EQ(window.dataSet.recNo(), 1);
    // Once to read the table as it is now, once more to go back to the start as after a query
    // run with rows.
    EXPECT_EQ(test::executionCount(database) - before, 2);
    EXPECT_EQ(queryState(window.query), QueryLeft::AtStart);

    before = test::executionCount(database);
    window.dataSet.refresh();
    EXPECT_EQ(window.dataSet.recordCount(), 2);
    EXPECT_EQ(test::executionCount(database) - before, 1);
}

TEST_F(ProviderFillTest, RefreshIsRefusedAfterPostingThePendingChange) {
    window.build();
    window.runQuery(QStringLiteral("select * from lir"));
    window.dataSet.edit();
    window.dataSet.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("vihrea"));
    const std::int64_t before = executions();

    EXPECT_EQ(failure([&] { window.dataSet.refresh(); }),
              "ClientDataSetLir: Must apply updates before refreshing data");
    EXPECT_EQ(window.dataSet.state(), DataSetState::dsBrowse);
    EXPECT_EQ(window.dataSet.changeCount(), 1);
    EXPECT_EQ(nimi(), "vihrea");
    EXPECT_EQ(executions(), before);
}

TEST_F(ProviderFillTest, RefreshKeepsThePositionAndReadsNewValues) {
    database.run({"insert into LIR_DATA values (3, 'keltainen')"});
    window.build();
    window.dataSet.setRecNo(2);
    database.run({"update LIR_DATA set NIMI = 'musta' where ID = 2"});

    window.dataSet.refresh();
    EXPECT_EQ(window.dataSet.recNo(), 2);
    EXPECT_EQ(nimi(), "musta");
    EXPECT_EQ(window.dataSet.recordCount(), 3);
}

TEST_F(ProviderFillTest, CloseDropsThePendingRowAndTheLogWithoutTouchingTheTable) {
    window.build();
    window.dataSet.edit();
    window.dataSet.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("vihrea"));
    window.dataSet.post();
    window.dataSet.append();
    window.dataSet.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("9"));
    ASSERT_EQ(window.dataSet.changeCount(), 1);

    window.dataSet.close();
    EXPECT_EQ(window.dataSet.state(), DataSetState::dsInactive);
    EXPECT_EQ(window.dataSet.changeCount(), 0);

    window.dataSet.open();
    EXPECT_EQ(window.dataSet.recordCount(), 2);
    EXPECT_EQ(window.dataSet.changeCount(), 0);
    EXPECT_EQ(nimi(), "punainen");
    EXPECT_EQ(database.queryText("select count(*) from LIR_DATA"), "2");
}

TEST_F(ProviderFillTest, MissingProviderLeavesTheResultSetClosed) {
    window.connection.open();
    window.dataSet.setProviderName(QStringLiteral("DataSetProviderMuu"));
    EXPECT_EQ(failure([&] { window.dataSet.open(); }),
              "ClientDataSetLir: Missing data provider or data packet");
    EXPECT_FALSE(window.dataSet.active());
    EXPECT_EQ(executions(), 0);
}

// Every row of a table as "ID:NAME / ...", in key order.
std::string rowsOf(const test::TestDatabase& database, const std::string& table,
                   const std::string& id, const std::string& name) {
    return database.queryText("select list(R, ' / ') from (select " + id + " || ':' || " + name +
                              " as R from " + table + " order by " + id + ")");
}

// A query run that failed to open leaves its text in the query and the earlier rows in the
// cache; the refresh then opens that text, which meets a table changed since by another
// attachment.
TEST(ProviderRefresh, NeverReadsRowsUnderFieldsOfAnotherLayout) {
    const struct {
        const char* name;
        const char* text;                // fails to open at first
        std::vector<std::string> before; // before the failed run
        std::vector<std::string> after;  // by another attachment before the refresh
        bool refused;
        const char* lir; // LIR's rows after an edit of the current row is applied
        const char* t2;  // T2's rows then, "X:Y" or "ID:NIMI"
    } cases[] = {
        {"table of other fields created after the failed run",
         "select * from T2",
         {},
         {"create table T2 (X varchar(5), Y integer)", "insert into T2 values ('abc', 2)"},
         true,
         "1:vihrea / 2:sininen",
         "abc:2"},
        {"existing table of other fields",
         "select X, Y, Z from T2",
         {"create table T2 (X varchar(5), Y integer)", "insert into T2 values ('abc', 2)"},
         {"alter table T2 add Z integer"},
         true,
         "1:vihrea / 2:sininen",
         "abc:2"},
        // The same fields: the rows are T2's now, and so is the table the apply writes to.
        {"table of the same fields created after the failed run",
         "select * from T2",
         {},
         {"create table T2 (ID integer, NIMI varchar(40))", "insert into T2 values (7, 'musta')"},
         false,
         "1:punainen / 2:sininen",
         "7:vihrea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(countedLir(kTwoRows));
        database.run(c.before);
        test::ProviderWiring window(database.path());
        window.build();
        window.runQuery(QStringLiteral("select * from lir"));
        const QString opening = failure([&] { window.runQuery(QString::fromLatin1(c.text)); });
        EXPECT_TRUE(opening.contains(QStringLiteral("unknown"))) << opening.toStdString();
        ASSERT_EQ(window.dataSet.recordCount(), 2);
        database.run(c.after);

        const QString message = failure([&] { window.dataSet.refresh(); });
        if (c.refused) {
            EXPECT_EQ(message, "ClientDataSetLir: Cannot refresh: the query's result has other "
                               "fields than the cached rows");
            EXPECT_EQ(window.dataSet.recordCount(), 2);
            EXPECT_EQ(window.dataSet.recNo(), 1);
            EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("ID")).displayText(), "1");
            EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText(), "punainen");
        } else {
            EXPECT_EQ(message, "<no error>");
            EXPECT_EQ(window.dataSet.recordCount(), 1);
            EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText(), "musta");
        }
        window.dataSet.edit();
        window.dataSet.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("vihrea"));
        window.dataSet.post();
        EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
        for (const UpdateError& error : window.dataSet.updateErrors())
            ADD_FAILURE() << error.message.toStdString();
        EXPECT_EQ(rowsOf(database, "LIR_DATA", "ID", "NIMI"), c.lir);
        EXPECT_EQ(rowsOf(database, "T2", c.refused ? "X" : "ID", c.refused ? "Y" : "NIMI"), c.t2);
    }
}

// A statement that gave no result set ran once when the query runner ran it; a refresh must
// not run it again.
TEST(ProviderRefresh, NeverRunsAStatementThatGaveNoResultSet) {
    const struct {
        const char* name;
        const char* statement;
        const char* afterFirstRun; // the table after the query runner ran the statement once
    } cases[] = {
        {"delete", "delete from LIR_DATA where ID = (select min(ID) from LIR_DATA)", "2:sininen"},
        {"update", "update LIR_DATA set NIMI = NIMI || 'x'", "1:punainenx / 2:sininenx"},
        {"insert", "insert into LIR_DATA select max(ID) + 1, 'uusi' from LIR_DATA",
         "1:punainen / 2:sininen / 3:uusi"},
    };
    const QString noCursor = QStringLiteral("SQLDataSetLir: Cursor not returned from Query");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(countedLir(kTwoRows));
        test::ProviderWiring window(database.path());
        window.build();
        window.runQuery(QStringLiteral("select * from lir"));
        const QString statement = QString::fromLatin1(c.statement);

        EXPECT_EQ(failure([&] { window.runQuery(statement); }), noCursor);
        EXPECT_EQ(rowsOf(database, "LIR_DATA", "ID", "NIMI"), c.afterFirstRun);
        const std::int64_t executions = test::executionCount(database);
        for (int click = 0; click < 2; ++click) {
            EXPECT_EQ(failure([&] { window.dataSet.refresh(); }), noCursor);
            EXPECT_EQ(rowsOf(database, "LIR_DATA", "ID", "NIMI"), c.afterFirstRun);
        }
        EXPECT_EQ(test::executionCount(database), executions);
        EXPECT_EQ(window.dataSet.recordCount(), 2) << "the cache keeps the earlier rows";

        // Running it again is the user's own choice, and it runs.
        EXPECT_EQ(failure([&] { window.runQuery(statement); }), noCursor);
        EXPECT_NE(rowsOf(database, "LIR_DATA", "ID", "NIMI"), c.afterFirstRun);
    }
}

// A value that cannot be converted fails the read of the second row, after the first was written.
TEST(ProviderFailure, ResetsTheQueryBeforeTheErrorGoesOn) {
    const QString text = QStringLiteral("select ID, cast(NIMI as integer) as LUKU from lir");
    using Steps = std::function<void(test::ProviderWiring&)>;
    const struct {
        const char* name;
        Steps steps;
        std::int64_t executions;
        QueryLeft left;
    } cases[] = {
        // The provider opened the query itself, so it closes it.
        {"window build",
         [&](test::ProviderWiring& w) {
             w.query.setText(text);
             w.build();
         },
         1, QueryLeft::Closed},
        // Opened by the query runner and moved past its first row: back to the start.
        {"query runner", [&](test::ProviderWiring& w) { w.runQuery(text); }, 2, QueryLeft::AtStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(countedLir({
            "insert into LIR_DATA values (1, '12')",
            "insert into LIR_DATA values (2, 'kaksi')",
        }));
        test::ProviderWiring window(database.path());
        const QString message = failure([&] { c.steps(window); });
        EXPECT_TRUE(message.startsWith("conversion error from string \"kaksi\""))
            << message.toStdString();
        EXPECT_FALSE(window.dataSet.active());
        EXPECT_EQ(test::executionCount(database), c.executions);
        EXPECT_EQ(queryState(window.query), c.left);
    }
}

} // namespace
} // namespace lirko
