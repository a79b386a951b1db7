/*
 * Sets a row of the dataset against what the database holds now, so that a failed change can be
 * explained column by column. readRowNow fetches the present row, and describeConflict takes such
 * a record and compares it with the values read earlier and the user's own. isConflictMessage
 * tells from the failure text whether an error is of this kind.
 */
#include "data/provider/RowConflict.h"

#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/provider/PendingChangesText.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"

namespace lirko {
namespace {

QString valueText(const Record& record, const FieldDef& def, int column) {
    return pendingValueText(def, record.value(column, slotKind(def.type)));
}

} // namespace

QString rowKeyText(const std::vector<FieldDef>& fields, const std::vector<bool>& keys,
                   const Row& row) {
    // A modified or deleted row is named by its original values, those it was read with: a key
    // changed from 5 to 7 still gives "ID 5". Without key columns the text is empty.
    const Record& asRead = !row.change || row.change->status == RowStatus::Inserted
                               ? row.current
                               : row.change->original;
    QStringList parts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i < keys.size() && keys[i])
            parts << fields[i].name + u' ' + valueText(asRead, fields[i], static_cast<int>(i));
    }
    return parts.join(QStringLiteral(", "));
}

RowConflict describeConflict(const std::vector<FieldDef>& fields, const std::vector<bool>& keys,
                             const Row& row, std::optional<Record> databaseRow) {
    // The row must have a change, since it is dereferenced unchecked.
    RowConflict conflict;
    const RowChange& change = *row.change;
    conflict.sequence = change.sequence;
    conflict.kind = change.status;
    // Taken before the reset below: a row that exists but has another number of columns loses its
    // values here, yet is not reported as gone.
    conflict.goneFromDatabase = !databaseRow.has_value();
    if (databaseRow && databaseRow->columnCount() != static_cast<int>(fields.size()))
        databaseRow.reset();
    const Record& asRead = change.status == RowStatus::Inserted ? row.current : change.original;
    conflict.rowName = rowKeyText(fields, keys, row);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int column = static_cast<int>(i);
        // Only a modified row has columns of the user's own; for inserted and deleted rows a
        // column is listed just when the database's value differs.
        const bool mine = change.status == RowStatus::Modified && i < change.assigned.size() &&
                          change.assigned[i];
        ConflictColumn entry;
        entry.name = fields[i].name;
        entry.asRead = valueText(asRead, fields[i], column);
        if (databaseRow)
            entry.now = valueText(*databaseRow, fields[i], column);
        if (change.status != RowStatus::Deleted)
            entry.mine = valueText(row.current, fields[i], column);
        // The listed texts are compared, so NULL and '' count as different. Read as 10, now 11 and
        // set to 12 by the user gives a changed column with all three values; without a database
        // row nothing counts as changed.
        entry.changedMeanwhile = databaseRow && entry.now != entry.asRead;
        if (mine || entry.changedMeanwhile)
            conflict.columns.push_back(std::move(entry));
    }
    // Moved only after the loop, which still reads the record's values.
    conflict.databaseRow = std::move(databaseRow);
    return conflict;
}

std::optional<Record> readRowNow(DataSetProvider& provider, const ClientDataSet& dataSet,
                                 const Row& row) {
    // resolver() raises an error when the provider has no query or connection, so both pointers
    // used in the last line are set by then.
    const ChangeResolver resolver = provider.resolver(dataSet.fieldDefs());
    // An unchanged row is looked for by the values it holds.
    const GeneratedStatement statement =
        row.change ? resolver.refetchStatement(row)
                   : buildRefetchStatement(resolver.context(), resolver.columns(), row.current);
    return provider.dataSet()->connection()->executeQuery(statement.text, statement.params);
}

// The provider's own text must match whole, while the database's may stand inside a longer
// message.
bool isConflictMessage(const QString& message) {
    // The second is the database's own, for a row another transaction changed and committed
    // while the statement waited for it.
    return message == QLatin1String(kRecordChangedText) ||
           message.contains(QStringLiteral("update conflicts with concurrent update"));
}

} // namespace lirko
