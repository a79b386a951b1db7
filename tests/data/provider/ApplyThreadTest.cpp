// An apply that reports to a progress sink, as the window's does: its statements go to the
// client library from a thread of their own, exactly as they go without one, and a Cancel
// leaves the database and the change log as they were.
#include "ApplyRules.h"
#include "RecordingSink.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace lirko {
namespace {

using namespace test::apply;
using test::RecordingSink;

// What an apply did, to compare one with a sink against one without.
struct Outcome {
    int errors = -1;
    std::vector<std::string> messages;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> params;
    std::vector<std::string> prepared;
    std::string tables;
    std::string log;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "errors " << o.errors << ", " << o.texts.size() << " statements, tables " << o.tables;
}

TEST(ApplyOnItsThread, SendsTheSameStatementsAsOnTheCallingThread) {
    const struct {
        const char* name;
        const char* query;
        Change change;
        int sent; // rows whose statements go out
    } cases[] = {
        {"alike and unlike rows, inserted and deleted", "select * from lir",
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 4, "NIMI", "d");
             modify(d, "ID", 2, "NIMI", "b");
             d.append();
             d.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("5"));
             d.post();
             goToId(d, "ID", 3);
             d.deleteRecord();
         },
         5},
        {"a failed row and the read of what it holds", "select * from lir",
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 2, "NIMI", "VIRHE");
             modify(d, "ID", 3, "NIMI", "c");
         },
         2},
        {"a row that changes two records", "select * from parit_v",
         [](ClientDataSet& d) {
             modify(d, "A", 2, "B", "w");
             modify(d, "A", 1, "B", "z");
         },
         2},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcomes[2];
        for (const bool onThread : {false, true}) {
            SCOPED_TRACE(onThread ? "with a progress sink" : "without");
            database.run(kRows);
            Wired wired(database, c.query);
            RecordingSink sink;
            if (onThread)
                wired.window.provider.setApplyProgress(&sink);
            const std::thread::id caller = std::this_thread::get_id();
            std::string busy;
            wired.window.provider.setBusyHook([&busy, caller](bool on) {
                EXPECT_EQ(std::this_thread::get_id(), caller) << "the busy pointer off its thread";
                busy += on ? "+" : "-";
            });
            ClientDataSet& dataSet = wired.window.dataSet;
            c.change(dataSet);
            wired.executed.clear();
            wired.extras.prepared.clear();

            Outcome& o = outcomes[onThread ? 1 : 0];
            o.errors = dataSet.applyUpdates(0);
            for (const UpdateError& error : dataSet.updateErrors())
                o.messages.push_back(error.message.toStdString());
            for (const test::ExecutedStatement& s : wired.executed) {
                o.texts.push_back(s.text);
                o.params.push_back(paramTexts(s.params));
                EXPECT_EQ(s.thread != caller, onThread) << s.text;
            }
            o.prepared = wired.extras.prepared;
            o.tables = database.queryText(kTables);
            o.log = logText(dataSet);
            EXPECT_FALSE(wired.window.connection.inTransaction());

            if (onThread) {
                // One piece of work, and the busy pointer from its first statement to its last.
                EXPECT_EQ(sink.begins, 1);
                EXPECT_EQ(sink.depth, 0);
                EXPECT_EQ(busy, "+-");
                ASSERT_FALSE(sink.steps.empty());
                EXPECT_EQ(sink.steps.back(), c.sent);
            } else {
                // Around each statement, the read after a failed row included.
                std::string each;
                for (std::size_t i = 0; i < o.texts.size(); ++i)
                    each += "+-";
                EXPECT_EQ(busy, each);
            }
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
        EXPECT_FALSE(outcomes[0].texts.empty());
    }
}

// A Cancel chosen after the last statement, before the commit: nothing of the apply is
// committed, no transaction stays open, the change log and the rows are as before, and the next
// apply sends everything. (A Cancel while a statement waits for a locked row: ProviderServerTest.)
TEST(ApplyOnItsThread, CancelBeforeTheCommitLeavesEverythingAsBefore) {
    const test::TestDatabase database(kSchema);
    database.run(kRows);
    Wired wired(database, "select * from lir");
    ClientDataSet& dataSet = wired.window.dataSet;
    modify(dataSet, "ID", 1, "NIMI", "a");
    modify(dataSet, "ID", 2, "NIMI", "b");
    modify(dataSet, "ID", 3, "NIMI", "c");
    const std::string tablesBefore = database.queryText(kTables);
    const std::string logBefore = logText(dataSet);
    const int recNoBefore = dataSet.recNo();
    RecordingSink sink;
    sink.user = [&sink](int) { return sink.steps.back() != 3; };
    wired.window.provider.setApplyProgress(&sink);
    wired.executed.clear();

    EXPECT_THROW(dataSet.applyUpdates(0), EAbort);
    EXPECT_EQ(wired.executed.size(), 3u);
    EXPECT_EQ(sink.depth, 0);
    EXPECT_FALSE(dataSet.applying());
    EXPECT_FALSE(wired.window.connection.inTransaction());
    EXPECT_EQ(database.queryText(kTables), tablesBefore);
    EXPECT_EQ(logText(dataSet), logBefore);
    EXPECT_EQ(dataSet.recNo(), recNoBefore);
    EXPECT_TRUE(dataSet.updateErrors().empty());

    sink.user = {};
    EXPECT_EQ(dataSet.applyUpdates(0), 0);
    EXPECT_EQ(dataSet.changeCount(), 0);
    EXPECT_EQ(database.queryText("select list(NIMI, ' ') from (select NIMI from LIR where ID < 4 "
                                 "order by ID)"),
              "a b c");
}

// With a progress sink, the apply's transaction is started and ended where its statements run:
// on the connection's one thread, the same for every apply of the connection, never the caller's.
TEST(ApplyOnItsThread, TheTransactionStartsAndEndsOnTheThreadOfItsStatements) {
    const struct {
        const char* name;
        const char* query;
        Change change;
        bool cancel; // Cancel once the statements are sent
        const char* calls;
    } cases[] = {
        {"every row written", "select * from lir",
         [](ClientDataSet& d) {
             // Another value each time: the apply after it has a row to write as well.
             goToId(d, "ID", 1);
             const bool a = d.fieldByName(QStringLiteral("NIMI")).displayText() == "a";
             modify(d, "ID", 1, "NIMI", a ? "b" : "a");
         },
         false, "start commit"},
        {"a failed row", "select * from lir",
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 2, "NIMI", "VIRHE");
         },
         false, "start rollback"},
        {"a row that changes two records", "select * from parit_v",
         [](ClientDataSet& d) { modify(d, "A", 1, "B", "z"); }, false, "start rollback"},
        {"Cancel after the last statement", "select * from lir",
         [](ClientDataSet& d) { modify(d, "ID", 1, "NIMI", "a"); }, true, "start rollback"},
    };
    const test::TestDatabase database(kSchema);
    const std::thread::id caller = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        Wired wired(database, c.query);
        RecordingSink sink;
        if (c.cancel)
            sink.user = [](int) { return false; };
        wired.window.provider.setApplyProgress(&sink);
        ClientDataSet& dataSet = wired.window.dataSet;
        std::set<std::thread::id> threads;
        for (int apply = 0; apply < 2; ++apply) {
            SCOPED_TRACE(apply == 0 ? "the first apply" : "the one after it");
            c.change(dataSet);
            wired.executed.clear();
            wired.extras.transactionCalls.clear();
            try {
                dataSet.applyUpdates(0);
            } catch (const EAbort&) {
                EXPECT_TRUE(c.cancel);
            }
            std::string calls;
            for (const auto& [call, thread] : wired.extras.transactionCalls) {
                calls += (calls.empty() ? "" : " ") + call;
                threads.insert(thread);
            }
            EXPECT_EQ(calls, c.calls);
            for (const test::ExecutedStatement& s : wired.executed)
                threads.insert(s.thread);
            EXPECT_FALSE(wired.window.connection.inTransaction());
        }
        EXPECT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads.count(caller), 0u);
    }
}

} // namespace
} // namespace lirko
