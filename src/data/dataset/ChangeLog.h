#pragma once

#include "data/dataset/DataPacket.h"

#include <cstdint>
#include <vector>

namespace lirko {

// Keeps the change count and the order of the log while rows carry their own changes
// (Row::change). Each operation is O(1): the entry lives with its row, so no search is needed.
// The rules for several changes of one row are in docs/change-log.md.
class ChangeLog {
public:
    int count() const { return count_; }

    // A posted edit: newValues replace the row's values; assigned marks the columns set.
    void recordModification(Row& row, Record newValues, const std::vector<bool>& assigned);
    // A posted new row (its values already in row.current).
    void recordInsertion(Row& row, std::vector<bool> assigned);
    // The row was removed from the shown rows. Returns whether it stays in the log as a deletion
    // (false: it was inserted since the last apply, so nothing is left to send).
    bool recordDeletion(Row& row);

    // The row's entry taken back: a modified or deleted row gets its old values as its current
    // ones again, an inserted row just loses its entry (the caller removes the row).
    void takeBack(Row& row);

    // A change kept from an earlier run, made pending again on a row without an entry: it gets
    // the next place in the log.
    void recordResumed(Row& row, RowStatus status, Record original, std::vector<bool> assigned);

    // A row that arrives with a change already (a loaded snapshot).
    void adopt(const Row& row);

    // The counters as they stand, so that an undo can put them back exactly: the next entry then
    // gets the place it would have had.
    struct Position {
        std::uint64_t nextSequence;
        int count;
    };
    Position position() const { return {nextSequence_, count_}; }
    void restore(Position position);
    // Every entry merged or discarded.
    void reset();

private:
    std::uint64_t nextSequence_ = 1;
    int count_ = 0;
};

} // namespace lirko
