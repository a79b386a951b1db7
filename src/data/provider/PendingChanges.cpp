/*
 * Builds a preview of a change log, entry by entry, without executing anything. The provider
 * overload takes the log and field definitions from the dataset and a resolver from the provider,
 * then hands them to the other overload. That one pairs each row's old and new column values with
 * its generated statement or the failure message.
 */
#include "data/provider/PendingChanges.h"

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"

namespace lirko {
namespace {

Value valueOf(const Record& record, const FieldDef& def, int column) {
    return record.value(column, slotKind(def.type));
}

std::vector<PendingColumn> changedColumns(const std::vector<FieldDef>& fields, const Row& row) {
    std::vector<PendingColumn> columns;
    // The row must carry a change record: rows freshly read by a provider have a null one and
    // would crash here.
    const RowChange& change = *row.change;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int column = static_cast<int>(i);
        PendingColumn entry{column, fields[i].name, std::nullopt, std::nullopt};
        if (change.status == RowStatus::Deleted) {
            entry.oldValue = valueOf(change.original, fields[i], column);
        } else {
            // Columns past the end of assigned count as unassigned: with three fields and assigned
            // {false, true}, only column 1 is listed.
            if (i >= change.assigned.size() || !change.assigned[i])
                continue;
            if (change.status == RowStatus::Modified)
                entry.oldValue = valueOf(change.original, fields[i], column);
            entry.newValue = valueOf(row.current, fields[i], column);
        }
        columns.push_back(std::move(entry));
    }
    return columns;
}

} // namespace

std::vector<PendingEntry> listPendingChanges(const ChangeResolver& resolver,
                                             const std::vector<FieldDef>& fields,
                                             const std::vector<const Row*>& changes) {
    std::vector<PendingEntry> entries;
    entries.reserve(changes.size());
    for (const Row* row : changes) {
        PendingEntry entry;
        entry.kind = row->change->status;
        entry.columns = changedColumns(fields, *row);
        try {
            // Caught per entry, so one row whose statement cannot be built keeps its columns and
            // the remaining rows are still listed.
            entry.statement = resolver.statement(*row);
        } catch (const Exception& failure) {
            entry.failure = failure.message();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<PendingEntry> listPendingChanges(const DataSetProvider& provider,
                                             const ClientDataSet& dataSet) {
    const std::vector<const Row*> changes = dataSet.changeLog();
    // Must precede resolver(), which throws when the provider has no query or connection; an empty
    // log needs neither.
    if (changes.empty())
        return {};
    return listPendingChanges(provider.resolver(dataSet.fieldDefs()), dataSet.fieldDefs(), changes);
}

} // namespace lirko
