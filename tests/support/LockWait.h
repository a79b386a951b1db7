#pragma once

#include "data/dataset/Record.h"
#include "data/sql/SQLConnection.h"
#include "support/ConnectionSetup.h"

#include <chrono>
#include <string>
#include <thread>

namespace lirko::test {

// Whether the server shows a statement of another attachment than the monitor's waiting for a
// record that another transaction holds: active in MON$STATEMENTS, with a record wait in its
// statistics. Each look reads a fresh monitoring snapshot (a transaction of its own).
inline bool aStatementWaitsForALock(SQLConnection& monitor) {
    const auto waiting = monitor.executeQuery(
        QStringLiteral("select count(*) from MON$STATEMENTS s "
                       "join MON$RECORD_STATS r on r.MON$STAT_ID = s.MON$STAT_ID "
                       "where s.MON$STATE = 1 and s.MON$ATTACHMENT_ID <> current_connection "
                       "and r.MON$RECORD_WAITS > 0"));
    return waiting && waiting->intValue(0) > 0;
}

// A connection to `database` for aStatementWaitsForALock.
inline void openMonitor(SQLConnection& monitor, const std::string& database,
                        const QString& password) {
    applyProgramSettings(monitor, database, QStringLiteral("SYSDBA"), password);
    monitor.open();
}

// Takes the lock a case names in an open transaction of `other`: a select (with lock) or a
// statement that changes rows.
inline void holdLock(SQLConnection& other, const char* lock) {
    other.startTransaction();
    const QString statement = QString::fromLatin1(lock);
    if (statement.startsWith(QLatin1String("select")))
        other.executeQuery(statement);
    else
        other.execute(statement);
}

// Returns once the server shows a statement of another attachment to `database` waiting for a
// record that another transaction holds. False when none does within `limit`.
inline bool
waitUntilAStatementWaitsForALock(const std::string& database, const QString& password,
                                 std::chrono::milliseconds limit = std::chrono::minutes(1)) {
    SQLConnection monitor(QStringLiteral("LockWaitMonitor"));
    openMonitor(monitor, database, password);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (aStatementWaitsForALock(monitor))
            return true;
        // Paces the looks, so that the server spends its time on the work watched.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace lirko::test
