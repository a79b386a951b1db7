/*
 * Keeps each row's change entry, the number of entries and the order they were made in. An entry
 * holds the values as read, while row.current holds the values to send, so several changes of one
 * row fold into one entry with its first place in the log. The log holds no rows itself: the
 * caller moves deleted rows and removes inserted ones that are taken back.
 */
#include "data/dataset/ChangeLog.h"

#include <algorithm>

namespace lirko {

void ChangeLog::recordModification(Row& row, Record newValues, const std::vector<bool>& assigned) {
    if (!row.change) {
        // The values as read move into the entry here, before row.current is overwritten at the
        // end.
        row.change = std::make_unique<RowChange>(
            RowChange{RowStatus::Modified, std::move(row.current), assigned, nextSequence_++});
        ++count_;
    } else {
        // Changed again: the old values as read and the place in the log stay; an inserted
        // row stays an insertion.
        auto& marks = row.change->assigned;
        // Marks only add up: columns {1,0,0} and then {0,0,1} leave {1,0,1}.
        marks.resize(std::max(marks.size(), assigned.size()), false);
        for (std::size_t i = 0; i < assigned.size(); ++i) {
            if (assigned[i])
                marks[i] = true;
        }
    }
    row.current = std::move(newValues);
}

// The row must have no entry yet, since one would be replaced and still counted.
void ChangeLog::recordInsertion(Row& row, std::vector<bool> assigned) {
    row.change = std::make_unique<RowChange>(
        RowChange{RowStatus::Inserted, Record(), std::move(assigned), nextSequence_++});
    ++count_;
}

bool ChangeLog::recordDeletion(Row& row) {
    if (!row.change) {
        row.change = std::make_unique<RowChange>(
            RowChange{RowStatus::Deleted, std::move(row.current), {}, nextSequence_++});
        ++count_;
        return true;
    }
    if (row.change->status == RowStatus::Inserted) {
        row.change.reset();
        --count_;
        return false;
    }
    // A modified row becomes a deletion of the values as read, at its place in the log.
    row.change->status = RowStatus::Deleted;
    row.change->assigned.clear();
    row.current = Record();
    return true;
}

void ChangeLog::takeBack(Row& row) {
    if (!row.change)
        return;
    // An inserted row has no original values, so its current ones are left alone.
    if (row.change->status != RowStatus::Inserted)
        row.current = std::move(row.change->original);
    row.change.reset();
    --count_;
}

void ChangeLog::recordResumed(Row& row, RowStatus status, Record original,
                              std::vector<bool> assigned) {
    row.change = std::make_unique<RowChange>(
        RowChange{status, std::move(original), std::move(assigned), nextSequence_++});
    ++count_;
}

// Puts back the counters only; the rows' entries are the caller's to restore.
void ChangeLog::restore(Position position) {
    nextSequence_ = position.nextSequence;
    count_ = position.count;
}

void ChangeLog::adopt(const Row& row) {
    if (!row.change || row.change->status == RowStatus::Unchanged)
        return;
    ++count_;
    // Later entries must sort behind the adopted ones: after sequences 5 and 3 the next is 6.
    nextSequence_ = std::max(nextSequence_, row.change->sequence + 1);
}

// The sequence runs on, so new entries do not reuse the numbers of those just dropped.
void ChangeLog::reset() {
    count_ = 0;
}

} // namespace lirko
