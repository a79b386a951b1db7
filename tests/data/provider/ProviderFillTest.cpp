// Filling, closing and refreshing the cached result set through the provider, against a real
// database whose table counts how often the query really executes.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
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

QString failure(const std::function<void()>& step) {
    try {
        step();
    } catch (const Exception& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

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
