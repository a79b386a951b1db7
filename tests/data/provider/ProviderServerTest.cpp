// Applying while another user holds a lock, through the test server of scripts/fbserver.sh: two
// connections of two threads, as two users would have.
#include "ApplyRules.h"
#include "ProviderWiring.h"
#include "RecordingSink.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "support/LockWait.h"
#include "support/QtPrinters.h"
#include "support/ServerDatabase.h"
#include "support/SlowRows.h"
#include "support/TestDatabase.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ibase.h>
#include <limits>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace lirko {
namespace {

using namespace std::chrono_literals;

// Ends the test program when a wait never ends, so that a lost wake-up fails instead of hanging.
class Watchdog {
public:
    // The thread starts inside the initializer list and sleeps on done_ until the destructor sets
    // finished_ or the limit runs out. A test puts the object in a scope around just the call that
    // may block, so the time counts for that call alone.
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              // The predicate is tested before the first sleep and after every wake-up. A
              // destructor that runs before this thread gets here is therefore noticed, a spurious
              // wake-up does nothing, and false comes back only when the limit passes with
              // finished_ still false.
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "the apply still waits after %lld s\n",
                               static_cast<long long>(limit.count()));
                  // The blocked call sits on another thread and cannot be unwound from here, so a
                  // recorded test failure would not free it. Ending the whole process does.
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            // The flag changes under the mutex that the waiting thread holds while it tests the
            // predicate. Without it the change could fall between the test and the sleep, the
            // notify would be lost, and the join below would last for the rest of the limit.
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        // The inner scope has released the mutex by now, so the woken thread can take it at once.
        done_.notify_one();
        thread_.join();
    }
    // The running thread holds this object's address, so the object must stay where it was built.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Declared last on purpose: members are built in order of declaration, and the thread uses the
    // mutex, the condition and the flag as soon as it starts.
    std::thread thread_;
};

// NIMI of row 1 as a third connection reads it: only what was committed.
QString nimi(const test::ServerDatabase& database, const QString& password) {
    // Each call makes a connection of its own, so the answer cannot come from a transaction that
    // the window or the lock holder still has open.
    SQLConnection check;
    test::applyProgramSettings(check, database.location(), QStringLiteral("SYSDBA"), password);
    const auto row = check.executeQuery(QStringLiteral("select NIMI from LIR where ID = 1"));
    // A text that no test stores, so a missing row shows up as a failed comparison with a readable
    // value.
    if (!row)
        return QStringLiteral("<no row>");
    return QString::fromStdString(std::get<std::string>(row->value(0, SlotKind::Bytes)));
}

// The window's apply blocks on the main thread, so a second thread has to end the lock. It polls
// the server until a statement waits, then commits or rolls back on the holder's connection. The
// failing case applies twice, and both cases must end with an empty change log and the new name in
// the database.
TEST(ProviderServer, ApplyWaitsForALockedRowAndFinishesWhenTheLockEnds) {
    const auto server = test::TestServer::fromEnvironment();
    // A fatal check: without a server port the test stops here, before it tries to connect.
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    // A read-committed transaction that waited for a row finds it changed when the other
    // transaction commits, even when only a lock was taken: the row fails with the database's
    // conflict message, nothing is committed, and the next click goes through.
    const struct {
        const char* name;
        // Either statement locks row 1, but only the update also writes a new version of it, which
        // its rollback then discards.
        const char* lock; // run by the other user in a transaction left open until the apply waits
        bool commit;
        const char* failure; // part of the failed row's message; none when the apply succeeds
    } cases[] = {
        {"row changed, then rolled back", "update LIR set NIMI = 'toinen' where ID = 1", false,
         nullptr},
        {"row locked, then committed", "select ID from LIR where ID = 1 with lock", true,
         "update conflicts with concurrent update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so that the table can be created again and row 1 starts as
        // 'punainen'. Being declared before the connections, it also outlives them.
        test::ServerDatabase database(server, "apply-lock");
        ASSERT_TRUE(database.created());
        SQLConnection setup;
        test::applyProgramSettings(setup, database.location(), QStringLiteral("SYSDBA"), password);
        setup.execute(QStringLiteral("create table LIR (ID integer not null primary key, "
                                     "NIMI varchar(40))"));
        setup.execute(QStringLiteral("insert into LIR values (1, 'punainen')"));
        setup.close();

        test::ProviderWiring window(database.location(), QStringLiteral("SYSDBA"), password);
        window.build();
        window.dataSet.edit();
        window.dataSet.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("vihrea"));
        // Posting only puts the change into the data set's log, so nothing has reached the server
        // when the other user takes the lock.
        window.dataSet.post();

        SQLConnection other;
        test::applyProgramSettings(other, database.location(), QStringLiteral("SYSDBA"), password);
        // The lock must be held before the apply starts, or the apply would find the row free and
        // finish without waiting.
        test::holdLock(other, c.lock);

        std::atomic<bool> ending{false};
        // From here to the join the holder's connection is used by this thread alone, while the
        // main thread stays inside applyUpdates.
        std::thread user([&] {
            // The lock ends once the apply waits for it, as the server shows.
            EXPECT_TRUE(test::waitUntilAStatementWaitsForALock(database.location(), password));
            ending = true;
            if (c.commit)
                other.commit();
            else
                other.rollback();
        });
        // Neither 0 nor 1, the two results the cases expect, and declared outside the block so
        // that it can be read once the watchdog is gone.
        int errors = -1;
        {
            Watchdog watchdog(60s);
            errors = window.dataSet.applyUpdates(0);
        }
        // Joined before any check that may leave the function, because destroying a thread that
        // can still be joined ends the program.
        user.join();

        EXPECT_TRUE(ending) << "the apply did not wait for the lock";
        if (c.failure) {
            EXPECT_EQ(errors, 1);
            // Fatal, because front() below needs an element.
            ASSERT_EQ(window.dataSet.updateErrors().size(), 1u);
            const QString message = window.dataSet.updateErrors().front().message;
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.failure))) << message.toStdString();
            // Locking the row did not change its text, so the old name shows that the failed apply
            // left nothing behind.
            EXPECT_EQ(nimi(database, password), "punainen");
            // The failed change must stay in the log, since the second apply has nothing else to
            // send.
            EXPECT_EQ(window.dataSet.changeCount(), 1);
            // The lock has ended: the same change goes through now.
            EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
        } else {
            EXPECT_EQ(errors, 0);
            // Lists the message of each failed row, so that an unexpected failure explains itself
            // in the test output.
            for (const UpdateError& error : window.dataSet.updateErrors())
                ADD_FAILURE() << error.message.toStdString();
        }
        // Both cases meet here: one got through at the first apply, the other at the second.
        EXPECT_EQ(window.dataSet.changeCount(), 0);
        EXPECT_EQ(nimi(database, password), "vihrea");
        other.close();
        window.dataSet.close();
        window.connection.close();
    }
}

// The same wait with the window's progress: the statements run on a thread of their own while
// the user acts at the sink's steps, where the window handles events. Every change of the rows,
// the log or the state is refused meanwhile; Cancel stops the waiting statement and leaves the
// database, the change log and the rows as before; the holder's rollback lets the apply go on.
TEST(ProviderServer, WhileTheApplyWaitsOnItsThreadNothingChangesAndCancelStopsIt) {
    // The checks run inside the sink's callback, while applyUpdates is still on the stack. The
    // callback lets steps pass until the server shows a waiting statement, then tries each
    // forbidden action once and either cancels or frees the lock. The code after the apply
    // compares the database, log and position with what was noted before it.
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    // Each action must throw the same EDatabaseError and leave the state and the log as they were.
    // An action that opens the rows to changes in a new way belongs in this table too.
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
    const struct {
        const char* name;
        bool cancel; // else the holder rolls back
    } cases[] = {
        {"Cancel", true},
        {"the holder rolls back", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ServerDatabase database(server, "apply-thread");
        ASSERT_TRUE(database.created());
        {
            SQLConnection setup;
            test::applyProgramSettings(setup, database.location(), QStringLiteral("SYSDBA"),
                                       password);
            setup.execute(QStringLiteral("create table LIR (ID integer not null primary key, "
                                         "NIMI varchar(40))"));
            for (const char* insert :
                 {"insert into LIR values (1, 'punainen')", "insert into LIR values (2, 'sininen')",
                  "insert into LIR values (3, 'vihrea')"})
                setup.execute(QString::fromLatin1(insert));
        }
        // Gives the committed names as one text, such as "a b c". The inner select sorts by ID, so
        // the order in which the rows are stored does not matter.
        const auto rows = [&] {
            SQLConnection check;
            test::applyProgramSettings(check, database.location(), QStringLiteral("SYSDBA"),
                                       password);
            const auto row = check.executeQuery(
                QStringLiteral("select list(NIMI, ' ') from (select NIMI from LIR order by ID)"));
            return row ? std::string(row->bytesValue(0)) : std::string();
        };
        test::ProviderWiring window(database.location(), QStringLiteral("SYSDBA"), password);
        window.build();
        ClientDataSet& dataSet = window.dataSet;
        // Three changes with the lock on the middle one: when the apply blocks, row 1 has gone
        // out, row 2 waits and row 3 has not been sent.
        test::apply::modify(dataSet, "ID", 1, "NIMI", "a");
        test::apply::modify(dataSet, "ID", 2, "NIMI", "b");
        test::apply::modify(dataSet, "ID", 3, "NIMI", "c");
        // The log as text and the record number are noted before the apply, for comparison during
        // the wait and after a cancel.
        const std::string logBefore = test::apply::logText(dataSet);
        const int recNoBefore = dataSet.recNo();

        SQLConnection holder;
        test::applyProgramSettings(holder, database.location(), QStringLiteral("SYSDBA"), password);
        holder.startTransaction();
        // Left uncommitted, so it blocks row 2 but no other connection ever reads 'toinen'.
        holder.execute(QStringLiteral("update LIR set NIMI = 'toinen' where ID = 2"));
        // A connection apart from both the window's and the holder's, opened once because the
        // callback asks it again at every step until the wait is seen.
        SQLConnection monitor;
        test::openMonitor(monitor, database.location(), password);

        test::RecordingSink sink;
        bool acted = false;
        // The result answers the apply: true lets it go on, false cancels it.
        sink.user = [&](int) {
            if (acted || !test::aStatementWaitsForALock(monitor))
                return true;
            // Set before the actions run, so that the checks are made once and a step heard during
            // them returns at once.
            acted = true;
            // With changes for rows 1, 2 and 3 and the lock on row 2, the count is 2 while the
            // second statement waits, so that statement is already included.
            EXPECT_EQ(sink.steps.back(), 2) << "rows sent so far";
            // A plus for a wait that began and no minus yet. Once the holder rolls back, the
            // finished apply has "+-".
            EXPECT_EQ(sink.waits, "+") << "the waiting statement was not reported";
            EXPECT_TRUE(dataSet.applying());
            EXPECT_FALSE(dataSet.canModify());
            for (const auto& a : actions) {
                SCOPED_TRACE(a.name);
                try {
                    a.action(dataSet);
                    ADD_FAILURE() << "not refused";
                } catch (const EDatabaseError& error) {
                    EXPECT_EQ(error.message(), "ClientDataSetLir: Cannot change the rows while "
                                               "their changes are being applied");
                }
                // A refused edit or insert must not leave the data set halfway into an editing
                // state.
                EXPECT_EQ(dataSet.state(), DataSetState::dsBrowse);
                EXPECT_EQ(test::apply::logText(dataSet), logBefore);
            }
            if (c.cancel)
                return false;
            // This can be done from inside the callback because the waiting statement runs on
            // another thread. The rollback frees row 2 and the apply goes on to row 3.
            holder.rollback();
            return true;
        };
        window.provider.setApplyProgress(&sink);

        {
            Watchdog watchdog(60s);
            if (c.cancel) {
                EXPECT_THROW(dataSet.applyUpdates(0), EAbort);
            } else {
                EXPECT_EQ(dataSet.applyUpdates(0), 0);
            }
        }
        // Without this the test could pass with none of the callback's checks made, for instance
        // if no wait was ever seen.
        EXPECT_TRUE(acted);
        EXPECT_EQ(sink.depth, 0);
        EXPECT_FALSE(dataSet.applying());
        // Holds after a cancel as well as after a success: the apply ends its transaction either
        // way.
        EXPECT_FALSE(window.connection.inTransaction());
        if (!c.cancel) {
            EXPECT_EQ(sink.waits, "+-");
            EXPECT_EQ(dataSet.changeCount(), 0);
            EXPECT_EQ(rows(), "a b c");
            continue;
        }
        // Row 1 had already been updated when Cancel came, so its old name shows that the
        // statement before the waiting one was undone too.
        EXPECT_EQ(rows(), "punainen sininen vihrea");
        EXPECT_EQ(test::apply::logText(dataSet), logBefore);
        EXPECT_EQ(dataSet.recNo(), recNoBefore);
        // A cancel ends the whole apply and is not recorded as a failure of the row that waited.
        EXPECT_TRUE(dataSet.updateErrors().empty());

        // The lock gone, the same changes go out.
        holder.rollback();
        sink.user = {};
        EXPECT_EQ(dataSet.applyUpdates(0), 0);
        EXPECT_EQ(dataSet.changeCount(), 0);
        EXPECT_EQ(rows(), "a b c");
    }
}

// The first column of the first row as another user reads it.
QString firstValue(const test::ServerDatabase& database, const QString& password,
                   const QString& sql) {
    // Works like nimi for any select. The first column must come back as text, which is why the
    // caller joins its numbers into a string.
    SQLConnection check;
    test::applyProgramSettings(check, database.location(), QStringLiteral("SYSDBA"), password);
    const auto row = check.executeQuery(sql);
    if (!row)
        return QStringLiteral("<no row>");
    return QString::fromStdString(std::get<std::string>(row->value(0, SlotKind::Bytes)));
}

// A failed runQuery leaves LIR's rows in the cache while the query's text already names T2. Once
// T2 exists, a refresh would run that text successfully, and this test pins down that the rows are
// then refused and a later apply still writes to LIR.
TEST(ProviderServer, RefreshNeverReadsATableCreatedByAnotherUserUnderTheCachedFields) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    test::ServerDatabase database(server, "refresh-layout");
    ASSERT_TRUE(database.created());
    SQLConnection other;
    test::applyProgramSettings(other, database.location(), QStringLiteral("SYSDBA"), password);
    other.execute(QStringLiteral("create table LIR (ID integer not null primary key, "
                                 "NIMI varchar(40))"));
    other.execute(QStringLiteral("insert into LIR values (1, 'punainen')"));

    test::ProviderWiring window(database.location(), QStringLiteral("SYSDBA"), password);
    window.build();
    window.runQuery(QStringLiteral("select * from lir"));
    try {
        window.runQuery(QStringLiteral("select * from T2"));
        ADD_FAILURE() << "T2 does not exist yet";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Table unknown")))
            << error.message().toStdString();
    }
    // Another user creates the table that the query's text names.
    other.execute(QStringLiteral("create table T2 (X varchar(5), Y integer)"));
    other.execute(QStringLiteral("insert into T2 values ('abc', 2)"));

    try {
        // The statement is valid by now, so the refusal comes from comparing the fields: X and Y
        // in the result against ID and NIMI in the cache.
        window.dataSet.refresh();
        ADD_FAILURE() << "T2's rows were taken under LIR's fields";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), "ClientDataSetLir: Cannot refresh: the query's result has "
                                   "other fields than the cached rows");
    }
    // The refused refresh must leave the cached row whole, and the edit below needs it.
    ASSERT_EQ(window.dataSet.recordCount(), 1);
    EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("ID")).displayText(), "1");
    EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText(), "punainen");

    // The apply writes to the table whose rows the cache holds.
    window.dataSet.edit();
    window.dataSet.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("vihrea"));
    window.dataSet.post();
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    for (const UpdateError& error : window.dataSet.updateErrors())
        ADD_FAILURE() << error.message.toStdString();
    EXPECT_EQ(nimi(database, password), "vihrea");
    // The parts are X, Y and the number of rows: "abc:2:1" means the one row is unchanged and the
    // apply added none.
    EXPECT_EQ(firstValue(database, password,
                         QStringLiteral("select X || ':' || Y || ':' || count(*) over () from T2")),
              "abc:2:1");
    other.close();
    window.dataSet.close();
    window.connection.close();
}

// The user of a progress window: cancels once the rows read reach `atRows` (0: at the first
// report, while the statement still executes) and keeps saying so, as the window does.
class CancellingProgress : public ProgressSink {
public:
    explicit CancellingProgress(std::int64_t atRows) : atRows_(atRows) {}
    void begin() override { ++depth; }
    bool step(std::int64_t rows) override {
        // A negative number is a step without a row count, so the last known count stays.
        if (rows >= 0)
            lastRows = rows;
        // With atRows_ at 0, a first step(-1) leaves lastRows at 0, and 0 >= 0 cancels before any
        // row. With 300, steps pass until a report reaches 300 or more.
        if (lastRows >= atRows_)
            cancelled = true;
        // The flag is never cleared, so an object that has cancelled once refuses every later
        // step.
        return !cancelled;
    }
    void end() override { --depth; }

    std::int64_t lastRows = 0;
    int depth = 0;
    bool cancelled = false;

private:
    std::int64_t atRows_;
};

int threadCount() {
    // Linux keeps one directory entry here for each thread of the process, the calling one
    // included.
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

std::int64_t count(SQLConnection& connection, const QString& sql) {
    const auto row = connection.executeQuery(sql);
    // The -1 stands for no row at all and matches none of the counts that the tests expect.
    return row ? row->intValue(0) : -1;
}

// Each case fills the cache from LIR, cancels a second query at a chosen row count, and then looks
// for leftovers from two sides: the server's monitoring tables for this connection, and the
// process's own threads. A last query on the same window proves that the connection still works.
TEST(ProviderServer, ACancelledOpenLeavesNoStatementTransactionOrThreadAndTheNextQueryWorks) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    test::ServerDatabase database(server, "cancel-open");
    ASSERT_TRUE(database.created());
    SQLConnection monitor;
    test::applyProgramSettings(monitor, database.location(), QStringLiteral("SYSDBA"), password);
    monitor.execute(QStringLiteral("create table LIR (ID integer not null primary key, "
                                   "NIMI varchar(40))"));
    monitor.execute(QStringLiteral("insert into LIR values (1, 'punainen')"));
    monitor.execute(QString::fromLatin1(test::kSlowRowsProcedure));

    const struct {
        const char* name;
        const char* sql;
        std::int64_t cancelAt;
        bool cachedRowsKept; // the new query's own open was cancelled, before the cache closed
    } cases[] = {
        {"while the statement executes, before the first row",
         "select * from SLOW_ROWS(1000000000, 0, 10)", 0, true},
        {"in the middle of the rows", "select * from SLOW_ROWS(0, 2000, 100000)", 300, false},
        {"at the end, every row read", "select * from SLOW_ROWS(0, 0, 3000)", 3000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProviderWiring window(database.location(), QStringLiteral("SYSDBA"), password);
        window.build();
        // A limit that no row count reaches, so this sink goes through the same progress path
        // without ever cancelling.
        CancellingProgress never(std::numeric_limits<std::int64_t>::max());
        window.query.setProgress(&never);
        window.runQuery(QStringLiteral("select * from LIR"));
        // The server's number for the window's connection, by which the monitoring tables can be
        // searched for its work alone.
        const std::int64_t attachment =
            count(window.connection, QStringLiteral("select current_connection from rdb$database"));
        // Counted after one complete query with a sink, so that threads which such a query leaves
        // running belong to the baseline.
        const int threads = threadCount();

        CancellingProgress user(c.cancelAt);
        window.query.setProgress(&user);
        {
            Watchdog watchdog(60s);
            EXPECT_THROW(window.runQuery(QString::fromLatin1(c.sql)), EAbort);
        }
        EXPECT_TRUE(user.cancelled);
        EXPECT_EQ(user.depth, 0);
        // In the middle case the query offers 100000 rows and the cancel falls at 300, so a
        // smaller count shows that the reading stopped early.
        EXPECT_LT(user.lastRows, 100000);
        EXPECT_FALSE(window.query.active());
        EXPECT_EQ(window.dataSet.active(), c.cachedRowsKept);
        if (c.cachedRowsKept) {
            EXPECT_EQ(window.dataSet.recordCount(), 1);
        }

        const QString ours = QString::number(attachment);
        // State 0 is an idle statement. One that is merely prepared may remain, but none may still
        // be executing or hold an open cursor.
        EXPECT_EQ(count(monitor, QStringLiteral("select count(*) from MON$STATEMENTS where "
                                                "MON$ATTACHMENT_ID = %1 and MON$STATE <> 0")
                                     .arg(ours)),
                  0);
        // Counts read-only transactions too: after a cancel the connection must have none of
        // either kind.
        EXPECT_EQ(count(monitor, QStringLiteral("select count(*) from MON$TRANSACTIONS where "
                                                "MON$ATTACHMENT_ID = %1")
                                     .arg(ours)),
                  0);
        EXPECT_EQ(threadCount(), threads);

        // The cancelling sink would stop this query as well, since its flag stays set.
        window.query.setProgress(&never);
        window.runQuery(QStringLiteral("select * from SLOW_ROWS(0, 0, 700)"));
        EXPECT_EQ(window.dataSet.recordCount(), 700);
        EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText(), "rivi 1");
        // Closed by hand while both sinks still exist: they are declared after the window and so
        // are destroyed before it.
        window.dataSet.close();
        window.query.close();
        window.connection.close();
    }
}

// What a second user's monitoring shows of the program's transactions while the user browses:
// none of them writes, and the oldest active transaction has moved past every one started
// before the look (one that stayed active would hold back the garbage collection of every
// user's record versions).
void expectNothingHeldBack(SQLConnection& monitor, std::int64_t attachment) {
    // Read first, as the mark: every transaction started earlier has a smaller number.
    const std::int64_t next =
        count(monitor, QStringLiteral("select MON$NEXT_TRANSACTION from MON$DATABASE"));
    // The server finds the oldest active transaction anew when a transaction that may write
    // starts.
    monitor.startTransaction();
    monitor.commit();
    const QString ours = QString::number(attachment);
    EXPECT_EQ(count(monitor, QStringLiteral("select count(*) from MON$TRANSACTIONS where "
                                            "MON$ATTACHMENT_ID = %1 and MON$READ_ONLY = 0")
                                 .arg(ours)),
              0);
    // If the mark is 50 and the window still held a transaction numbered 45 that counts as active,
    // the oldest would stay at 45 and the check would fail.
    EXPECT_GE(count(monitor, QStringLiteral("select MON$OLDEST_ACTIVE from MON$DATABASE")), next);
}

// One window goes through the steps of a session in order, each leaving its rows for the next, and
// the monitor looks after every step. The steps that write are included because their transactions
// must also be over by the time the user is browsing again.
TEST(ProviderServer, BrowsingHoldsBackNoGarbageCollection) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    test::ServerDatabase database(server, "browse-oat");
    ASSERT_TRUE(database.created());
    SQLConnection monitor;
    test::applyProgramSettings(monitor, database.location(), QStringLiteral("SYSDBA"), password);
    monitor.execute(QStringLiteral("create table LIR (ID integer not null primary key, "
                                   "NIMI varchar(40))"));
    monitor.execute(QStringLiteral("insert into LIR values (1, 'punainen')"));
    monitor.execute(QStringLiteral("insert into LIR values (2, 'sininen')"));

    test::ProviderWiring window(database.location(), QStringLiteral("SYSDBA"), password);
    // Start-up: the window is built, then the create sequence runs the default query.
    window.build();
    window.runQuery(QStringLiteral("select * from lir"));
    const std::int64_t attachment =
        count(window.connection, QStringLiteral("select current_connection from rdb$database"));
    {
        SCOPED_TRACE("at start-up");
        EXPECT_EQ(window.dataSet.recordCount(), 2);
        expectNothingHeldBack(monitor, attachment);
    }
    {
        SCOPED_TRACE("after a query");
        // Leaves only row 2, so a count of 1 tells this result from the start-up query's two rows.
        window.runQuery(QStringLiteral("select * from LIR where ID > 1"));
        EXPECT_EQ(window.dataSet.recordCount(), 1);
        expectNothingHeldBack(monitor, attachment);
    }
    {
        SCOPED_TRACE("after a refresh");
        window.dataSet.refresh();
        EXPECT_EQ(window.dataSet.recordCount(), 1);
        expectNothingHeldBack(monitor, attachment);
    }
    {
        SCOPED_TRACE("an update run as the query");
        try {
            // The server carries out the update although it returns no cursor. The open fails, yet
            // nimi reads the new name through another connection, so the change was committed.
            window.runQuery(QStringLiteral("update LIR set NIMI = 'vihrea' where ID = 1"));
            ADD_FAILURE() << "the update opened as a query";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.message(), "SQLDataSetLir: Cursor not returned from Query");
        }
        EXPECT_EQ(nimi(database, password), "vihrea");
        expectNothingHeldBack(monitor, attachment);
    }
    {
        SCOPED_TRACE("a select from a procedure that writes");
        monitor.execute(QStringLiteral("create table LOKI (N integer)"));
        // Each execution adds one row to LOKI, which turns the table into a counter of how often
        // the window ran the select.
        monitor.execute(QStringLiteral(
            "create procedure KIRJAA returns (N integer) as begin insert into LOKI values (1); "
            "N = 1; suspend; end"));
        window.runQuery(QStringLiteral("select * from KIRJAA"));
        EXPECT_EQ(window.dataSet.recordCount(), 1);
        // Moves the window on to a query that does not touch LOKI, so the count below belongs to
        // KIRJAA alone.
        window.runQuery(QStringLiteral("select * from LIR"));
        // Its two executions, each written and committed.
        EXPECT_EQ(count(monitor, QStringLiteral("select count(*) from LOKI")), 2);
        expectNothingHeldBack(monitor, attachment);
    }
    {
        SCOPED_TRACE("an apply");
        window.runQuery(QStringLiteral("select * from LIR"));
        // Edits the current row, the first of the result, which is the row with ID 1 that nimi
        // reads back.
        window.dataSet.edit();
        window.dataSet.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("musta"));
        window.dataSet.post();
        EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
        EXPECT_EQ(nimi(database, password), "musta");
        expectNothingHeldBack(monitor, attachment);
    }
    // Closed from the cache down to the connection, so that nothing is still open on a connection
    // when it goes.
    window.dataSet.close();
    window.query.close();
    window.connection.close();
}

} // namespace
} // namespace lirko
