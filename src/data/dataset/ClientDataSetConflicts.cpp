// What the user chose for a row the database holds otherwise than it was read.
#include "data/dataset/ClientDataSetImpl.h"

namespace lirko {
// Looks among the stored rows first and in the deleted list only when that found nothing, so at
// most one of the two indexes gets set. When neither holds the sequence, found() is false.
ClientDataSet::Impl::ChangePlace ClientDataSet::Impl::findChange(std::uint64_t sequence) const {
    ChangePlace place;
    rows.forEach([&](const Row& row, int index) {
        if (row.change && row.change->sequence == sequence)
            place.storedIndex = index;
    });
    for (std::size_t i = 0; i < deleted.size() && !place.found(); ++i) {
        if (deleted[i].change && deleted[i].change->sequence == sequence)
            place.deletedIndex = static_cast<int>(i);
    }
    return place;
}

// Returns a pointer into the dataset's own rows or deleted list, not a copy, so use it before the
// next change to either. An inactive dataset gives null here instead of raising.
const Row* ClientDataSet::pendingChange(std::uint64_t sequence) const {
    if (!d_->active())
        return nullptr;
    const Impl::ChangePlace place = d_->findChange(sequence);
    if (place.storedIndex >= 0)
        return &d_->rows.at(place.storedIndex);
    if (place.deletedIndex >= 0)
        return &d_->deleted[static_cast<std::size_t>(place.deletedIndex)];
    return nullptr;
}

bool ClientDataSet::rebaseChange(std::uint64_t sequence, const Record& databaseRow) {
    d_->checkActive();
    d_->checkNotApplying();
    // Completing the pending row can post it or drop a new one, which changes the log and shifts
    // row indexes, so the place is looked up only afterwards.
    checkBrowseMode();
    const Impl::ChangePlace place = d_->findChange(sequence);
    if (!place.found() || databaseRow.columnCount() != fieldCount())
        return false;
    Row& row = place.storedIndex >= 0 ? d_->rows.at(place.storedIndex)
                                      : d_->deleted[static_cast<std::size_t>(place.deletedIndex)];
    // A new row was never read from the database, so it has no old values to replace.
    if (row.change->status == RowStatus::Inserted)
        return false;
    // Merges column by column: with current (1, 'x', 5), only the second column assigned and a
    // database row (1, 'y', 7), the row becomes (1, 'x', 7) and its old values (1, 'y', 7). A
    // deleted row skips this and only gets new old values.
    if (row.change->status == RowStatus::Modified) {
        RecordWriter writer(fieldCount());
        for (int column = 0; column < fieldCount(); ++column) {
            const SlotKind kind = slotKind(d_->defs[static_cast<std::size_t>(column)].type);
            // A column beyond the end of assigned counts as not changed by the user.
            const bool mine = static_cast<std::size_t>(column) < row.change->assigned.size() &&
                              row.change->assigned[static_cast<std::size_t>(column)];
            writer.setValue(column, (mine ? row.current : databaseRow).value(column, kind));
        }
        row.current = writer.finish();
    }
    row.change->original = databaseRow.clone();
    d_->history.clear();
    d_->dataChanged = true;
    d_->viewRowsChanged();
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return true;
}

bool ClientDataSet::takeDatabaseRow(std::uint64_t sequence, const Record* databaseRow) {
    d_->checkActive();
    d_->checkNotApplying();
    checkBrowseMode();
    const Impl::ChangePlace place = d_->findChange(sequence);
    if (!place.found() || (databaseRow && databaseRow->columnCount() != fieldCount()))
        return false;
    int near = d_->current;
    if (place.storedIndex >= 0) {
        Row& row = d_->rows.at(place.storedIndex);
        // The log entry goes while the row still exists, because the erase below ends the
        // reference.
        d_->log.takeBack(row);
        if (databaseRow) {
            row.current = databaseRow->clone();
        } else {
            d_->rows.erase(place.storedIndex);
            d_->view->rowRemoved(place.storedIndex);
        }
        // After an erase this index belongs to the following row, or lies one past the end when
        // the last row went.
        near = place.storedIndex;
    } else {
        auto at = d_->deleted.begin() + place.deletedIndex;
        if (databaseRow) {
            // The deletion is taken back: the row shows again, after the others, as it stands.
            Row row = std::move(*at);
            // The row was moved out of the list, so the log is given the moved row; the emptied
            // entry is erased below.
            d_->log.takeBack(row);
            row.current = databaseRow->clone();
            d_->rows.insert(d_->rows.size(), std::move(row));
            near = d_->rows.size() - 1;
        } else {
            // Both sides agree that the row is gone, so only its log entry and its place in the
            // deleted list go, and the cursor stays near the current row.
            d_->log.takeBack(*at);
        }
        d_->deleted.erase(at);
    }
    d_->history.clear();
    d_->dataChanged = true;
    d_->placeCursorNear(near);
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return true;
}

bool ClientDataSet::reinsertChange(std::uint64_t sequence) {
    d_->checkActive();
    d_->checkNotApplying();
    checkBrowseMode();
    const Impl::ChangePlace place = d_->findChange(sequence);
    // Also refuses a deletion, which is found only in the deleted list.
    if (place.storedIndex < 0)
        return false;
    Row& row = d_->rows.at(place.storedIndex);
    if (row.change->status != RowStatus::Modified)
        return false;
    // The sequence is left alone, so the change keeps its place in the log.
    row.change->status = RowStatus::Inserted;
    row.change->original = Record();
    row.change->assigned.assign(static_cast<std::size_t>(fieldCount()), true);
    d_->history.clear();
    d_->dataChanged = true;
    d_->viewRowsChanged();
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return true;
}

bool ClientDataSet::refreshCurrentRow(const Record* databaseRow) {
    d_->checkActive();
    d_->checkNotApplying();
    // A changed edit is posted here, and the row is then refused below for its pending change; an
    // untouched new row is dropped and the row current before it is refreshed.
    checkBrowseMode();
    if (d_->current < 0 || (databaseRow && databaseRow->columnCount() != fieldCount()))
        return false;
    Row& row = d_->rows.at(d_->current);
    if (row.change)
        return false;
    if (databaseRow) {
        row.current = databaseRow->clone();
    } else {
        const int removed = d_->current;
        d_->rows.erase(removed);
        d_->view->rowRemoved(removed);
    }
    d_->history.clear();
    // After an erase, current still holds the removed index, so the search starts at the row that
    // moved up.
    d_->placeCursorNear(d_->current);
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return true;
}

} // namespace lirko
