#pragma once

namespace lirko {

class SQLConnection;

// The transaction of one apply, started and ended here only, and always on the thread that runs
// the apply's statements (the connection's thread when the apply shows its progress). An apply
// inside a transaction the caller opened leaves it open, except that a statement that changed
// more than one row rolls it back at once.
class ApplyTransaction {
public:
    explicit ApplyTransaction(SQLConnection& connection) : connection_(connection) {}

    // Starts one unless the connection is in a transaction already.
    void start();
    // A statement changed more than one row: only ending the transaction undoes it, whoever
    // opened it. Nothing more of the apply ends it afterwards; a rollback that fails goes on and
    // leaves that to the apply's failure.
    void rollbackNow();
    // All or nothing: commit when every row was written, else roll back. A commit that fails is
    // rolled back before its error goes on (left open, every later apply would run inside it).
    void end(bool commit);
    // Cancelled: rolled back, a failing rollback going on.
    void cancel();
    // Any failure but a row's: rolled back, a failing rollback dropped, since the first failure
    // is the one the user reads (a lost attachment takes its transaction along, and the rollback
    // then fails too).
    void abandon();

private:
    bool open() const { return startedHere_ && !ended_; }

    SQLConnection& connection_;
    bool startedHere_ = false;
    bool ended_ = false;
};

} // namespace lirko
