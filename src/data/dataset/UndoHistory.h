#pragma once

#include "data/dataset/ChangeLog.h"
#include "data/dataset/DataPacket.h"
#include "data/dataset/RowStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lirko {

// The change steps since the data was loaded or last applied, so that they can be taken back one
// by one, last first. Each step keeps exactly what its change-log operation replaced, and taking
// it back puts the rows, the log entries and the log counters back as they were before it. The
// steps name rows by their stored index: since they are taken back last first, every later step
// is already gone when a step is taken back, so the rows stand as they stood right after it.
// The change log itself stays as it is; this only sits beside it.
class UndoHistory {
public:
    // What a step operates on: the dataset's stored rows, its deleted rows and its log.
    struct Target {
        RowStore& rows;
        std::vector<Row>& deleted;
        ChangeLog& log;
    };

    enum class Kind : std::uint8_t { Modification, Insertion, Deletion, Revert, Resume };

    bool empty() const { return steps_.empty(); }
    int size() const { return static_cast<int>(steps_.size()); }
    // The kind of the step an undo would take back; only when not empty.
    Kind lastKind() const { return steps_.back().kind; }
    // The sequence of the log entry that taking the last step back removes or replaces (0:
    // none); only when not empty. A change journal names the entry by it.
    std::uint64_t lastSequence(const Target& target) const;
    void clear() { steps_.clear(); }

    // A posted edit of the stored row at index.
    void modify(Target target, int index, Record newValues, const std::vector<bool>& assigned);
    // A posted new row, already among the stored rows at index with its values.
    void insert(Target target, int index, std::vector<bool> assigned);
    // Removes the stored row at index and records its deletion.
    void remove(Target target, int index);
    // Takes back the pending change of the stored row at index, whatever its age: a modified row
    // gets its old values again, an inserted row goes. False when the row has no change.
    bool revert(Target target, int index);

    // A change kept from an earlier run made pending again on the stored row at index: a
    // modification gets `current` as its values and `original` as the values it was made on; a
    // deletion removes the row with `original` as its old values. Taken back, the row is as it
    // was read.
    void resume(Target target, int index, RowStatus status, Record current, Record original,
                std::vector<bool> assigned);

    // How many steps the next undo takes back: the last one, or the whole group it belongs to;
    // only when not empty.
    int lastUndoSteps() const;

    // Takes back the last step, or the whole group it belongs to. Returns the stored index of the
    // row it concerned (for a row that went, the index it had; for a group, its first row's), or
    // -1 when there was no step.
    int undo(Target target);

    // Steps recorded between the outermost beginGroup and its endGroup are one step for undo: a
    // command on many cells or rows is taken back whole.
    void beginGroup();
    void endGroup();
    // Takes steps back, last first, until `count` are left (a group that failed part-way);
    // returns the stored index of the last row taken back, or -1 when none was.
    int undoTo(Target target, int count);

private:
    struct Step {
        Step(Kind k, int i, ChangeLog::Position p) : kind(k), index(i), position(p) {}

        Kind kind;
        std::uint64_t group = 0;           // the group it was recorded in, 0 for none
        int index;                         // the row's stored index (for a deletion, before it)
        ChangeLog::Position position;      // the log's counters before the step
        bool hadChange = false;            // the row had an entry before the step
        std::vector<bool> assigned;        // that entry's new-value marks
        std::uint64_t sequence = 0;        // that entry's place in the log
        Record current;                    // current values the step replaced, where it lost them
        std::unique_ptr<RowChange> change; // an entry the step removed, kept whole
        std::optional<Row> row;            // a row the step took away from the rows
        bool deletion = false;             // a resumed deletion
    };

    int undoOne(Target target);
    void push(Step step); // after roomForOne: cannot fail

    std::vector<Step> steps_;
    int groupDepth_ = 0;
    std::uint64_t groups_ = 0;       // groups begun so far: each has a number of its own
    std::uint64_t currentGroup_ = 0; // 0 outside a group
};

} // namespace lirko
