#pragma once

#include "data/dataset/DataPacket.h"
#include "data/provider/ChangeResolver.h"

#include <QString>
#include <optional>
#include <vector>

namespace lirko {

class ClientDataSet;
class DataSetProvider;

// One changed column of a pending entry. A null value is a null Value, never an empty text.
struct PendingColumn {
    int column = -1; // the field's index
    QString name;
    std::optional<Value> oldValue; // none for an inserted row
    std::optional<Value> newValue; // none for a deleted row
};

// One change-log entry as the apply would send it.
struct PendingEntry {
    RowStatus kind = RowStatus::Modified;
    // Modified and inserted rows: the columns that have a new value; deleted rows: every column
    // with its old value.
    std::vector<PendingColumn> columns;
    // The statement and parameters the apply sends for the entry; empty when the statement
    // cannot be built, and then failure holds the message the apply would record for the row.
    GeneratedStatement statement;
    QString failure;
};

// Every entry of the change log, in apply order, with the statement the resolver builds for it.
// Nothing is sent to the database.
std::vector<PendingEntry> listPendingChanges(const ChangeResolver& resolver,
                                             const std::vector<FieldDef>& fields,
                                             const std::vector<const Row*>& changes);
// The dataset's posted changes (a pending edit is not posted by this) as its provider would
// apply them.
std::vector<PendingEntry> listPendingChanges(const DataSetProvider& provider,
                                             const ClientDataSet& dataSet);

} // namespace lirko
