/*
 * Carries out changes to rows and keeps for each a step with what is needed to take it back. A
 * change makes room first, saves the old state with the log's position, lets the log record it and
 * then pushes the step. undoOne() takes steps strictly from the end, because a step's index is
 * right only while the rows stand as that change left them. target.deleted works as a stack in the
 * same order, so its last row belongs to the latest deletion still in force there.
 */
#include "data/dataset/UndoHistory.h"

#include <algorithm>
#include <cassert>

namespace lirko {
namespace {

// Room for one more element, made before anything changes so that the push after it cannot
// fail. It grows by doubling, as push_back does: room for exactly one more would copy every
// step at each change of a long session (a paste of many rows).
template <typename T> void roomForOne(std::vector<T>& items) {
    if (items.size() == items.capacity())
        items.reserve(std::max<std::size_t>(16, items.capacity() * 2));
}

std::unique_ptr<RowChange> copyChange(const RowChange& change) {
    return std::make_unique<RowChange>(
        RowChange{change.status, change.original.clone(), change.assigned, change.sequence});
}

} // namespace

void UndoHistory::modify(Target target, int index, Record newValues,
                         const std::vector<bool>& assigned) {
    roomForOne(steps_);
    Row& row = target.rows.at(index);
    // The position is read before the log records anything, so that undoOne() can set the log back
    // to it.
    Step step(Kind::Modification, index, target.log.position());
    // A first change saves no values in the step: the undo takes them from the entry's original.
    if (row.change) {
        // Changed again: the entry keeps its old values and place, only the current values and
        // the marks are replaced.
        step.hadChange = true;
        step.assigned = row.change->assigned;
        step.current = row.current.clone();
    }
    target.log.recordModification(row, std::move(newValues), assigned);
    push(std::move(step));
}

// The row must already be in the store at `index`; only its log entry and the step are made here,
// yet the undo removes the row itself.
void UndoHistory::insert(Target target, int index, std::vector<bool> assigned) {
    roomForOne(steps_);
    Step step(Kind::Insertion, index, target.log.position());
    target.log.recordInsertion(target.rows.at(index), std::move(assigned));
    push(std::move(step));
}

void UndoHistory::remove(Target target, int index) {
    roomForOne(steps_);
    roomForOne(target.deleted);
    Step step(Kind::Deletion, index, target.log.position());
    Row row = target.rows.erase(index);
    // An unchanged row needs nothing saved, as its entry's original is enough. A modified row
    // needs its current values and marks, and an inserted one a copy of its whole entry, because
    // the log drops that entry.
    if (row.change) {
        step.hadChange = true;
        step.assigned = row.change->assigned;
        if (row.change->status == RowStatus::Inserted)
            step.change = copyChange(*row.change);
        else
            step.current = row.current.clone();
    }
    // The result decides who keeps the row: target.deleted when the deletion has an entry in the
    // log, otherwise the step.
    if (target.log.recordDeletion(row))
        target.deleted.push_back(std::move(row));
    else
        step.row = std::move(row);
    push(std::move(step));
}

bool UndoHistory::revert(Target target, int index) {
    Row& row = target.rows.at(index);
    if (!row.change)
        return false;
    roomForOne(steps_);
    Step step(Kind::Revert, index, target.log.position());
    step.hadChange = true;
    step.assigned = row.change->assigned;
    // The entry goes away with the revert, so its sequence number is saved and the undo can build
    // the entry again with the same one.
    step.sequence = row.change->sequence;
    if (row.change->status == RowStatus::Inserted) {
        step.change = copyChange(*row.change);
        target.log.takeBack(row);
        step.row = target.rows.erase(index);
    } else {
        // The changed values are moved out before takeBack() puts the original ones in their
        // place.
        step.current = std::move(row.current);
        target.log.takeBack(row);
    }
    push(std::move(step));
    return true;
}

void UndoHistory::push(Step step) {
    step.group = currentGroup_;
    steps_.push_back(std::move(step));
}

// Only the outermost call takes a number; nested groups join it. The number is new each time, so
// two groups in a row are not undone as one. 0 marks a step outside any group.
void UndoHistory::beginGroup() {
    if (groupDepth_++ == 0)
        currentGroup_ = ++groups_;
}

// An end without a beginning is ignored, which keeps the depth from falling below 0.
void UndoHistory::endGroup() {
    if (groupDepth_ > 0 && --groupDepth_ == 0)
        currentGroup_ = 0;
}

void UndoHistory::resume(Target target, int index, RowStatus status, Record current,
                         Record original, std::vector<bool> assigned) {
    roomForOne(steps_);
    roomForOne(target.deleted);
    Step step(Kind::Resume, index, target.log.position());
    Row& row = target.rows.at(index);
    // The row as read, for the undo.
    step.current = std::move(row.current);
    target.log.recordResumed(row, status, std::move(original), std::move(assigned));
    // After the erase `row` no longer refers to this row, so `current` is set only in the other
    // branch; for a deleted row it is not used.
    if (status == RowStatus::Deleted) {
        step.deletion = true;
        target.deleted.push_back(target.rows.erase(index));
    } else {
        row.current = std::move(current);
    }
    push(std::move(step));
}

// The sequence number of the log entry the newest step left behind, or 0 when it left none. At
// least one step must exist.
std::uint64_t UndoHistory::lastSequence(const Target& target) const {
    const Step& step = steps_.back();
    switch (step.kind) {
    case Kind::Modification:
    case Kind::Insertion: {
        const Row& row = target.rows.at(step.index);
        return row.change ? row.change->sequence : 0;
    }
    case Kind::Deletion:
        // An inserted row was kept whole: the log had dropped its entry already.
        if (step.row || target.deleted.empty())
            return 0;
        return target.deleted.back().change->sequence;
    case Kind::Revert:
        return 0;
    case Kind::Resume:
        if (step.deletion)
            return target.deleted.empty() ? 0 : target.deleted.back().change->sequence;
        return target.rows.at(step.index).change ? target.rows.at(step.index).change->sequence : 0;
    }
    return 0;
}

// Needs at least one step. With groups 0, 4, 4 from oldest to newest the answer is 2; a newest
// step in group 0 counts alone.
int UndoHistory::lastUndoSteps() const {
    const std::uint64_t group = steps_.back().group;
    if (group == 0)
        return 1;
    int count = 0;
    for (auto it = steps_.rbegin(); it != steps_.rend() && it->group == group; ++it)
        ++count;
    return count;
}

// Gives the index of the step undone last, which is the earliest change of a group, or -1 when
// there is nothing to undo.
int UndoHistory::undo(Target target) {
    if (steps_.empty())
        return -1;
    const std::uint64_t group = steps_.back().group;
    int index = undoOne(target);
    while (group != 0 && !steps_.empty() && steps_.back().group == group)
        index = undoOne(target);
    return index;
}

// Counts single steps and pays no heed to groups, so it can stop inside one. A negative count
// undoes everything.
int UndoHistory::undoTo(Target target, int count) {
    int index = -1;
    while (size() > std::max(0, count))
        index = undoOne(target);
    return index;
}

int UndoHistory::undoOne(Target target) {
    Step step = std::move(steps_.back());
    steps_.pop_back();
    switch (step.kind) {
    case Kind::Modification: {
        Row& row = target.rows.at(step.index);
        assert(row.change);
        // An entry that existed before this change stays and gets back its values and marks.
        // Otherwise the change made the entry, so the original values move to the row before
        // reset() destroys them.
        if (step.hadChange) {
            row.current = std::move(step.current);
            row.change->assigned = std::move(step.assigned);
        } else {
            row.current = std::move(row.change->original);
            row.change.reset();
        }
        break;
    }
    case Kind::Insertion:
        assert(target.rows.at(step.index).change &&
               target.rows.at(step.index).change->status == RowStatus::Inserted);
        target.rows.erase(step.index);
        break;
    case Kind::Deletion: {
        Row row;
        if (step.row) {
            // An inserted row whose entry went with it.
            row = std::move(*step.row);
            row.change = std::move(step.change);
        } else {
            assert(!target.deleted.empty());
            row = std::move(target.deleted.back());
            target.deleted.pop_back();
            // The entry still holds the values from before the first modification, so only its
            // status, marks and current values are set back.
            if (step.hadChange) {
                row.change->status = RowStatus::Modified;
                row.change->assigned = std::move(step.assigned);
                row.current = std::move(step.current);
            } else {
                row.current = std::move(row.change->original);
                row.change.reset();
            }
        }
        target.rows.insert(step.index, std::move(row));
        break;
    }
    case Kind::Resume:
        if (step.deletion) {
            Row row = std::move(target.deleted.back());
            target.deleted.pop_back();
            // A resumed change had no entry before it, so the entry goes and the values as read
            // return from the step.
            row.change.reset();
            row.current = std::move(step.current);
            target.rows.insert(step.index, std::move(row));
        } else {
            Row& row = target.rows.at(step.index);
            row.change.reset();
            row.current = std::move(step.current);
        }
        break;
    case Kind::Revert:
        if (step.row) {
            Row row = std::move(*step.row);
            row.change = std::move(step.change);
            target.rows.insert(step.index, std::move(row));
        } else {
            Row& row = target.rows.at(step.index);
            // After a revert the row holds its original values. They move into the new entry
            // first; the next line then overwrites row.current with the changed ones.
            row.change =
                std::make_unique<RowChange>(RowChange{RowStatus::Modified, std::move(row.current),
                                                      std::move(step.assigned), step.sequence});
            row.current = std::move(step.current);
        }
        break;
    }
    // Whichever kind was undone, the log goes back to where it stood before that step.
    target.log.restore(step.position);
    return step.index;
}

} // namespace lirko
