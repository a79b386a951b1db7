// An apply that reports to a progress sink, as the window's does: its statements go to the
// client library from a thread of their own, exactly as they go without one; nothing changes
// the cached rows while it runs; a Cancel leaves the database and the change log as they were.
#include "ApplyRules.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace lirko {
namespace {

using namespace test::apply;

// The window's progress as the data layer sees it: the steps and the statements that may wait
// on a lock, with a user who does something at a given step.
class RecordingSink : public ProgressSink {
public:
    std::vector<std::int64_t> steps; // the counts given, -1 left out
    std::string waits;               // "+" sent, "-" returned
    int depth = 0;
    int begins = 0;
    // Called at every step with its number (from 1); false cancels.
    std::function<bool(int step)> user;

    void begin() override {
        ++depth;
        ++begins;
    }
    bool step(std::int64_t rows) override {
        if (rows >= 0)
            steps.push_back(rows);
        return !user || user(static_cast<int>(steps.size()));
    }
    void end() override { --depth; }
    void statementMayWait(bool sent) override { waits += sent ? "+" : "-"; }
};

// What an apply did, to compare one with a sink against one without.
struct Outcome {
    int errors = -1;
    std::vector<std::string> messages;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> params;
    std::vector<std::string> prepared;
    std::string busy;
    std::string tables;
    std::string log;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "errors " << o.errors << ", " << o.texts.size() << " statements, busy " << o.busy
        << ", tables " << o.tables;
}

TEST(ApplyOnItsThread, SendsTheSameStatementsAsOnTheCallingThread) {
    const struct {
        const char* name;
        const char* query;
        Change change;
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
         }},
        {"a failed row and the read of what it holds", "select * from lir",
         [](ClientDataSet& d) {
             modify(d, "ID", 1, "NIMI", "a");
             modify(d, "ID", 2, "NIMI", "VIRHE");
             modify(d, "ID", 3, "NIMI", "c");
         }},
        {"a row that changes two records", "select * from parit",
         [](ClientDataSet& d) {
             modify(d, "A", 2, "B", "w");
             modify(d, "A", 1, "B", "z");
         }},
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
            Outcome& o = outcomes[onThread ? 1 : 0];
            const std::thread::id caller = std::this_thread::get_id();
            wired.window.provider.setBusyHook([&o, caller](bool busy) {
                EXPECT_EQ(std::this_thread::get_id(), caller) << "the busy pointer off its thread";
                o.busy += busy ? "+" : "-";
            });
            ClientDataSet& dataSet = wired.window.dataSet;
            c.change(dataSet);
            const int changes = dataSet.changeCount();
            wired.executed.clear();
            wired.extras.prepared.clear();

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
                // One piece of work; the rows sent so far, the one at the database included.
                EXPECT_EQ(sink.begins, 1);
                EXPECT_EQ(sink.depth, 0);
                ASSERT_FALSE(sink.steps.empty());
                for (std::size_t i = 1; i < sink.steps.size(); ++i)
                    EXPECT_LE(sink.steps[i - 1], sink.steps[i]) << i;
                EXPECT_LE(sink.steps.back(), changes);
                // Every change statement may wait on a lock (WaitOnLocks is on); the read
                // after a failed row does not.
                std::string waits;
                for (const std::string& text : o.texts) {
                    if (text.rfind("select", 0) != 0)
                        waits += "+-";
                }
                EXPECT_EQ(sink.waits, waits);
            }
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
        EXPECT_FALSE(outcomes[0].texts.empty());
    }
}

// A user acting while the statements run (the sink's steps are where the window handles
// events): every change of the rows, the log or the state is refused, and the apply goes on.
TEST(ApplyOnItsThread, NothingChangesTheCachedRowsWhileItRuns) {
    const struct {
        const char* name;
        std::function<void(ClientDataSet&)> action;
    } actions[] = {
        {"edit", [](ClientDataSet& d) { d.edit(); }},
        {"insert", [](ClientDataSet& d) { d.insert(); }},
        {"append", [](ClientDataSet& d) { d.append(); }},
        {"delete", [](ClientDataSet& d) { d.deleteRecord(); }},
        {"undo", [](ClientDataSet& d) { d.undo(); }},
        {"revert the row", [](ClientDataSet& d) { d.revertRow(); }},
        {"revert all", [](ClientDataSet& d) { d.revertAll(); }},
        {"refresh", [](ClientDataSet& d) { d.refresh(); }},
        {"close (a new query)", [](ClientDataSet& d) { d.close(); }},
        {"merge", [](ClientDataSet& d) { d.mergeChangeLog(); }},
        {"a second apply", [](ClientDataSet& d) { d.applyUpdates(0); }},
    };
    const test::TestDatabase database(kSchema);
    database.run(kRows);
    Wired wired(database, "select * from lir");
    ClientDataSet& dataSet = wired.window.dataSet;
    modify(dataSet, "ID", 1, "NIMI", "a");
    modify(dataSet, "ID", 2, "NIMI", "b");
    const std::string logBefore = logText(dataSet);
    RecordingSink sink;
    int tried = 0;
    sink.user = [&](int step) {
        if (step != 2)
            return true;
        EXPECT_TRUE(dataSet.applying());
        EXPECT_FALSE(dataSet.canModify());
        for (const auto& a : actions) {
            SCOPED_TRACE(a.name);
            ++tried;
            try {
                a.action(dataSet);
                ADD_FAILURE() << "not refused";
            } catch (const EDatabaseError& error) {
                EXPECT_EQ(error.message(), "ClientDataSetLir: Cannot change the rows while their "
                                           "changes are being applied");
            }
            EXPECT_EQ(dataSet.state(), DataSetState::dsBrowse);
            EXPECT_EQ(logText(dataSet), logBefore);
        }
        return true;
    };
    wired.window.provider.setApplyProgress(&sink);

    EXPECT_EQ(dataSet.applyUpdates(0), 0);
    EXPECT_EQ(tried, static_cast<int>(std::size(actions)));
    EXPECT_FALSE(dataSet.applying());
    EXPECT_TRUE(dataSet.canModify());
    EXPECT_EQ(dataSet.changeCount(), 0);
    EXPECT_EQ(database.queryText("select list(NIMI, ' ') from (select NIMI from LIR where ID < 3 "
                                 "order by ID)"),
              "a b");
}

// Cancel chosen between two statements, before the first or after the last: nothing of the
// apply is committed, no transaction stays open, the change log and the rows are as before,
// and the next apply sends everything.
TEST(ApplyOnItsThread, CancelLeavesTheDatabaseAndTheChangeLogAsTheyWere) {
    const struct {
        const char* name;
        int cancelAt; // the step at which the user cancels
    } cases[] = {
        {"before the first statement", 1},
        {"between the second and the third", 3},
        {"after the last statement, before the commit", 4},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        sink.user = [&c](int step) { return step < c.cancelAt; };
        wired.window.provider.setApplyProgress(&sink);
        wired.executed.clear();

        EXPECT_THROW(dataSet.applyUpdates(0), EAbort);
        EXPECT_EQ(wired.executed.size(), static_cast<std::size_t>(std::min(c.cancelAt - 1, 3)));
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
        EXPECT_EQ(database.queryText("select list(NIMI, ' ') from (select NIMI from LIR where "
                                     "ID < 4 order by ID)"),
                  "a b c");
    }
}

} // namespace
} // namespace lirko
