#pragma once

#include "core/Progress.h"
#include "data/dataset/Record.h"
#include "data/driver/Driver.h"
#include "data/sql/ClientThread.h"

#include <cstdint>
#include <functional>

namespace lirko {

// The client library's calls for one statement (an open) or one piece of work (an apply's
// statements) as a job on the connection's thread (ClientThread), handed over for the call and
// back when it ends, while the calling (GUI) thread waits: it steps the progress sink about every
// 30 ms, and once the sink says cancel it calls `cancel` at each step (the database stops the
// running call) until the thread has ended. Never are two threads in the client library for one
// statement at once. The thread always ends before run() or read() return, also when they fail; a
// cancel passed on is then ended with `endCancel` (on the calling thread), so that a late one does
// not stop the connection's next call.
class StatementThread {
public:
    StatementThread(ClientThread& thread, ProgressSink* progress, std::function<void()> cancel,
                    std::function<void()> endCancel);

    // Runs `call` there and waits for it. An error it raised goes on here; after a cancel the
    // call's own outcome is dropped and cancelled() is true. `rowsSoFar`, when given, is asked
    // on this thread before each step for the count the sink is told.
    void run(const std::function<void()>& call,
             const std::function<std::int64_t()>& rowsSoFar = {});

    struct Read {
        DbxStatus status = dbx::kSuccess; // of the fetch that failed, if one did
        bool eof = false;                 // the result ended
        std::int64_t rows = 0;            // rows handed to `take` (a failing batch's good rows too)
    };
    // Reads up to maxRows rows (negative: all) from the statement's current row on: the thread
    // fetches batches through the client library while this thread turns the batch before into
    // records and hands each to `take`. Memory holds a few batches besides the records. When
    // `take` fails, the fetch in progress is cancelled before the error goes on: a slow row
    // would otherwise hold the error back for as long as it takes.
    Read read(DriverStatement& statement, int columns, int maxRows,
              const std::function<void(Record)>& take);

    bool cancelled() const { return cancelled_; }

private:
    // False when the sink asked to cancel (the cancel has then been passed on).
    bool step(std::int64_t rows);
    // Passes a cancel on to the database, for the sink or for an error.
    void cancel();
    // Waits for the job to end, then ends a cancel passed on.
    void finish(const ClientJob& job);

    ClientThread& thread_;
    ProgressSink* progress_;
    std::function<void()> cancel_;
    std::function<void()> endCancel_;
    bool cancelled_ = false;
};

} // namespace lirko
