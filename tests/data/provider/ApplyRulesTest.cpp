// The apply's rules beyond a single failed row, on real tables through a driver that writes down
// what it was asked: all or nothing whatever errors are allowed, a rollback that fails, a new row
// without a value, and rows whose statements read alike sharing one prepared statement.
#include "ApplyRules.h"

#include "core/Exceptions.h"
#include "data/provider/PendingChanges.h"
#include "data/sql/PreparedStatements.h"
#include "support/QtPrinters.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace lirko {
namespace {

using namespace test::apply;

// Allowed errors change what is reported, never what is committed: one failed row, counted as
// allowed or not, leaves the database as it was, with one rollback and no statement sent after
// a row that changed more than one record.
TEST(ApplyAllOrNothing, AllowedErrorsCommitNothingWhenARowFails) {
    struct Expected {
        int logIndex;
        int response;
    };
    const struct {
        const char* name;
        const char* query;
        int maxErrors;
        Change change;
        std::vector<Expected> errors;
        std::size_t statementsSent;
    } cases[] = {
        {"one failed row among good ones, any number allowed",
         "select * from lir",
         -1,
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 2, "NIMI", "VIRHE");
             modify(d, "ID", 3, "NIMI", "c");
         },
         {{1, 1}},
         3},
        {"the second failure is one more than allowed",
         "select * from lir",
         1,
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "VIRHE");
             modify(d, "ID", 2, "NIMI", "b");
             modify(d, "ID", 3, "NIMI", "VIRHE");
             modify(d, "ID", 4, "NIMI", "d");
         },
         {{0, 1}, {2, 2}},
         3},
        {"a row that changes two records ends the apply, errors allowed or not",
         "select * from parit_v",
         -1,
         [](ClientDataSet& d) {
             modify(d, "A", 1, "B", "z");
             modify(d, "A", 2, "B", "w");
         },
         {{0, 2}},
         1},
        {"the same with a few errors allowed",
         "select * from parit_v",
         5,
         [](ClientDataSet& d) {
             modify(d, "A", 2, "B", "w");
             modify(d, "A", 1, "B", "z");
             d.append();
             d.fieldByName(QStringLiteral("A")).setText(QStringLiteral("3"));
             d.post();
         },
         {{1, 2}},
         2},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        Wired wired(database, c.query);
        ClientDataSet& dataSet = wired.window.dataSet;
        c.change(dataSet);
        const std::string tablesBefore = database.queryText(kTables);
        const std::string logBefore = logText(dataSet);
        wired.executed.clear();

        EXPECT_EQ(dataSet.applyUpdates(c.maxErrors), static_cast<int>(c.errors.size()));
        ASSERT_EQ(dataSet.updateErrors().size(), c.errors.size());
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(dataSet.updateErrors()[i].logIndex, c.errors[i].logIndex) << i;
            EXPECT_EQ(dataSet.updateErrors()[i].response, c.errors[i].response) << i;
        }
        // Only the statements of the change log: the key-less tables give no read after a
        // failure, and the LIR reads come after them.
        const auto changes = std::count_if(
            wired.executed.begin(), wired.executed.end(),
            [](const test::ExecutedStatement& s) { return s.text.rfind("select", 0) != 0; });
        EXPECT_EQ(static_cast<std::size_t>(changes), c.statementsSent);
        EXPECT_FALSE(wired.window.connection.inTransaction());
        EXPECT_EQ(database.queryText(kTables), tablesBefore);
        EXPECT_EQ(logText(dataSet), logBefore);
    }
}

// The rollback that a row changing two records needs can itself fail: the user reads that
// failure, and nothing of the apply stays open or committed.
TEST(ApplyAllOrNothing, AFailedRollbackReachesTheUser) {
    for (const int maxErrors : {0, -1}) {
        SCOPED_TRACE(maxErrors);
        const test::TestDatabase database(kSchema);
        database.run(kRows);
        Wired wired(database, "select * from parit_v");
        ClientDataSet& dataSet = wired.window.dataSet;
        modify(dataSet, "A", 1, "B", "z");
        modify(dataSet, "A", 2, "B", "w");
        const std::string tablesBefore = database.queryText(kTables);
        wired.extras.failingRollbacks = 1;
        try {
            dataSet.applyUpdates(maxErrors);
            ADD_FAILURE() << "the failed rollback was not reported";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("rollback refused")))
                << error.message().toStdString();
        }
        EXPECT_EQ(wired.extras.failingRollbacks, 0);
        EXPECT_FALSE(wired.window.connection.inTransaction());
        EXPECT_EQ(database.queryText(kTables), tablesBefore);
        EXPECT_EQ(dataSet.changeCount(), 2);

        // The next apply starts afresh and fails as it should, on its own.
        EXPECT_EQ(dataSet.applyUpdates(0), 1);
        EXPECT_EQ(dataSet.updateErrors().front().message, "Update affected more than 1 record.");
        EXPECT_EQ(database.queryText(kTables), tablesBefore);
    }
}

// A new row posted without a single value: every column takes its default, or the database
// refuses the row with its own message; never a statement that cannot be read.
TEST(ApplyInsert, ARowWithoutAnyValueTakesTheDefaults) {
    const struct {
        const char* name;
        const char* query;
        int errors;
        const char* statement;
        const char* message; // a part of the row's message
        const char* table;   // the table afterwards
    } cases[] = {
        {"defaults for every column", "select * from oletus", 0,
         "insert into oletus\r\ndefault values\r\nreturning\r\n A,\r\n B\r\n", "",
         "select A || ':' || B from OLETUS"},
        {"a default the table refuses", "select * from kielto", 1,
         "insert into kielto\r\ndefault values\r\nreturning\r\n A\r\n", "CK_KIELTO",
         "select count(*) from KIELTO"},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        const std::string before = database.queryText(c.table);
        Wired wired(database, c.query);
        ClientDataSet& dataSet = wired.window.dataSet;
        dataSet.append();
        dataSet.post();
        ASSERT_EQ(dataSet.changeCount(), 1);
        wired.executed.clear();

        EXPECT_EQ(dataSet.applyUpdates(0), c.errors);
        ASSERT_FALSE(wired.executed.empty());
        EXPECT_EQ(wired.executed.front().text, c.statement);
        EXPECT_TRUE(wired.executed.front().params.empty());
        if (c.errors == 0) {
            EXPECT_EQ(database.queryText(c.table), "7:oletus");
            // Read back: the cache holds what the database filled in.
            EXPECT_EQ(dataSet.fieldByName(QStringLiteral("A")).displayText(), QStringLiteral("7"));
            EXPECT_EQ(dataSet.fieldByName(QStringLiteral("B")).displayText(),
                      QStringLiteral("oletus"));
        } else {
            const QString message = dataSet.updateErrors().front().message;
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.message))) << message.toStdString();
            EXPECT_EQ(database.queryText(c.table), before);
        }
    }
}

// Rows whose statements read alike run one prepared statement; what is sent, in which order,
// with which values, and how each row's count of changed records is checked stay as they were.
TEST(ApplyStatementReuse, AlikeRowsSendTheirOwnStatementsThroughOnePreparedOne) {
    const struct {
        const char* name;
        Change change;
        std::vector<std::string> otherUser; // run after the rows were read
        int errors;
        int failedIndex;
        const char* rows; // LIR afterwards
    } cases[] = {
        {"alike and unlike rows mixed",
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 4, "NIMI", "d"); // old NULLs: a text of its own
             modify(d, "ID", 2, "NIMI", "b");
             modify(d, "ID", 3, "KOODI", "X"); // another column: a text of its own
             for (const char* id : {"5", "6"}) {
                 d.append();
                 d.fieldByName(QStringLiteral("ID")).setText(QString::fromLatin1(id));
                 d.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("uusi"));
                 d.post();
             }
         },
         {},
         0,
         -1,
         "1:a:AB 2:b:CD 3:vihrea:X 4:d:- 5:uusi:- 6:uusi:-"},
        // The second use of a prepared statement finds no row: its own check still fails it.
        {"a reused statement that finds no row",
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 2, "NIMI", "b");
             modify(d, "ID", 3, "NIMI", "c");
         },
         {"update LIR set KOODI = 'ZZ' where ID = 2"},
         1,
         1,
         "1:punainen:AB 2:sininen:ZZ 3:vihrea:EF 4:-:-"},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        Wired wired(database, "select * from lir");
        ClientDataSet& dataSet = wired.window.dataSet;
        c.change(dataSet);
        database.run(c.otherUser);
        const std::vector<PendingEntry> listing =
            listPendingChanges(wired.window.provider, dataSet);
        wired.executed.clear();
        wired.extras.prepared.clear();

        EXPECT_EQ(dataSet.applyUpdates(0), c.errors);
        if (c.errors > 0) {
            ASSERT_FALSE(dataSet.updateErrors().empty());
            EXPECT_EQ(dataSet.updateErrors().front().logIndex, c.failedIndex);
        }
        EXPECT_EQ(database.queryText("select list(ID || ':' || coalesce(NIMI, '-') || ':' || "
                                     "coalesce(trim(KOODI), '-'), ' ') from "
                                     "(select * from LIR order by ID)"),
                  c.rows);

        // Every entry up to the failed one sent its own statement, in the log's order.
        const std::size_t sent =
            c.errors > 0 ? static_cast<std::size_t>(c.failedIndex) + 1 : listing.size();
        std::set<std::string> texts;
        ASSERT_GE(wired.executed.size(), sent);
        for (std::size_t i = 0; i < sent; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(QString::fromLatin1(wired.executed[i].text), listing[i].statement.text);
            EXPECT_EQ(paramTexts(wired.executed[i].params),
                      paramTexts(listing[i].statement.params));
            texts.insert(wired.executed[i].text);
        }
        // One prepare per text of a change; after a failure, the read of the failed row.
        const auto changePrepares =
            std::count_if(wired.extras.prepared.begin(), wired.extras.prepared.end(),
                          [](const std::string& text) { return text.rfind("select", 0) != 0; });
        EXPECT_EQ(static_cast<std::size_t>(changePrepares), texts.size());
        EXPECT_LT(texts.size(), sent);
    }
}

// The prepared statements kept: the most recently used texts, up to the capacity.
TEST(PreparedStatements, KeepsTheMostRecentlyUsedTexts) {
    const struct {
        const char* name;
        std::size_t capacity;
        std::vector<int> ids; // one update text per id
        std::size_t prepares;
    } cases[] = {
        {"each text once", 2, {1, 2, 3}, 3},
        {"texts taken in turn within the capacity", 2, {1, 2, 1, 2, 1}, 2},
        {"a text used again stays, the oldest goes", 2, {1, 2, 1, 3, 1, 2}, 4},
        {"one kept", 1, {1, 1, 2, 1}, 3},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        std::vector<test::ExecutedStatement> executed;
        test::RecordingExtras extras;
        test::ProviderWiring window(database.path());
        test::recordStatements(window.connection, executed, &extras);
        window.connection.open();
        window.connection.startTransaction();
        {
            PreparedStatements statements(window.connection, c.capacity);
            for (const int id : c.ids) {
                const QString text =
                    QStringLiteral("update LIR set KOODI = ? where ID = %1").arg(id);
                const std::vector<SqlParam> params{
                    SqlParam{FieldType::ftString, std::string("K") + std::to_string(id), 0}};
                EXPECT_EQ(statements.execute(text, params), 1);
            }
        }
        window.connection.commit();
        EXPECT_EQ(extras.prepared.size(), c.prepares);
        EXPECT_EQ(executed.size(), c.ids.size());
        for (const int id : c.ids) {
            EXPECT_EQ(
                database.queryText("select trim(KOODI) from LIR where ID = " + std::to_string(id)),
                "K" + std::to_string(id));
        }
    }
}

} // namespace
} // namespace lirko
