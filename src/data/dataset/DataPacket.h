#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace lirko {

enum class RowStatus : std::uint8_t { Unchanged, Modified, Inserted, Deleted };

// What the change log knows of a changed row.
struct RowChange {
    RowStatus status = RowStatus::Modified;
    Record original;            // old values: as last read or applied (Modified, Deleted)
    std::vector<bool> assigned; // per column: has a new value since read (Modified, Inserted)
    std::uint64_t sequence = 0; // the row's place in the change log; lower comes first
};

// One row: its current values and, when it is pending in the change log, its change.
// A deleted row has no current values; its change holds the old ones.
struct Row {
    Record current;
    std::unique_ptr<RowChange> change;
};

// The whole data of a dataset as it travels: from the provider into a dataset, and between a
// dataset and the snapshot file. The change log is the changed rows ordered by sequence.
struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<Row> rows;    // the rows shown, in order; Modified and Inserted ones among them
    std::vector<Row> deleted; // deleted rows still in the change log
    int lcid = 0;             // the "LCID" attribute of the result
    // Why the controls may change none of the rows (a result that can be written nowhere);
    // empty when they may. The dataset's own calls still take changes.
    QString readOnlyReason;
    // The statement the rows came from, when known: the table a change of them is meant for.
    QString statement = QString();
};

} // namespace lirko
