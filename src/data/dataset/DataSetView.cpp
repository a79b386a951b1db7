/*
 * Keeps a filtered and sorted list of row indexes over a dataset without touching its rows. rows_
 * leads from position to source row and positions_ leads back, so placeRows has to follow a change
 * to rows_. Without a filter or a sort both are empty and a position is the source row itself. New
 * settings go through rebuildKeeping, which builds the list anew and then picks the current row,
 * while rowInserted and rowRemoved patch it in place.
 */
#include "data/dataset/DataSetView.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/RowMatcher.h"

#include <algorithm>
#include <numeric>

namespace lirko {

DataSetView::DataSetView(const ClientDataSet& dataSet) : dataSet_(&dataSet) {
    const int current = dataSet.active() ? dataSet.storedRecNo() - 1 : -1;
    setCurrentPosition(current);
}

void DataSetView::setFilter(const QString& text, int column, Qt::CaseSensitivity cs) {
    // Read before the settings change: a first filter text turns active() on, and sourceRow would
    // then look into a rows_ that is not built yet.
    const int keep = currentSourceRow();
    filterText_ = text;
    filterColumn_ = column;
    filterCase_ = cs;
    rebuildKeeping(keep);
}

void DataSetView::clearFilter() {
    setFilter(QString());
}

void DataSetView::setSort(int column, SortDirection direction) {
    const int keep = currentSourceRow();
    sortColumn_ = direction == SortDirection::None ? -1 : column;
    // A negative column turns the sort off too, so a set direction comes with a column of 0 or
    // more, which rebuildKeeping uses as an index.
    sortDirection_ = sortColumn_ < 0 ? SortDirection::None : direction;
    rebuildKeeping(keep);
}

void DataSetView::setCollationLocale(const QLocale& locale) {
    collator_.setLocale(locale);
    // Only sorting uses the collator, so an unsorted view has nothing to rebuild.
    if (sortDirection_ != SortDirection::None)
        rebuild();
}

int DataSetView::count() const {
    if (!active())
        return dataSet_->active() ? dataSet_->storedCount() : 0;
    return static_cast<int>(rows_.size());
}

// In an active view the position must lie between 0 and count() - 1; it is not checked here, so
// callers deal with an empty view first.
int DataSetView::sourceRow(int position) const {
    return active() ? rows_[static_cast<std::size_t>(position)] : position;
}

int DataSetView::positionOf(int sourceRow) const {
    if (!active())
        return sourceRow >= 0 && sourceRow < count() ? sourceRow : -1;
    if (sourceRow < 0 || sourceRow >= static_cast<int>(positions_.size()))
        return -1;
    return positions_[static_cast<std::size_t>(sourceRow)];
}

void DataSetView::rebuild() {
    // The view's own source rows may be stale; the dataset's cursor is on the changed row.
    rebuildKeeping(dataSet_->active() ? dataSet_->storedRecNo() - 1 : -1);
}

void DataSetView::rebuildKeeping(int keep) {
    rows_.clear();
    positions_.clear();
    if (active() && dataSet_->active()) {
        const int total = dataSet_->storedCount();
        rows_.reserve(static_cast<std::size_t>(total));
        if (filterText_.isEmpty()) {
            rows_.resize(static_cast<std::size_t>(total));
            std::iota(rows_.begin(), rows_.end(), 0);
        } else {
            const RowMatcher matcher(dataSet_->fieldDefs(), filterText_, filterColumn_,
                                     filterCase_);
            for (int row = 0; row < total; ++row) {
                if (matcher.matches(dataSet_->storedRow(row).current))
                    rows_.push_back(row);
            }
        }
        // A sort column past the last field is ignored, and the rows stay in the order read.
        if (sortDirection_ != SortDirection::None && sortColumn_ < dataSet_->fieldCount()) {
            sortRows(
                rows_,
                [this](int row) -> const Record& { return dataSet_->storedRow(row).current; },
                dataSet_->fieldDefs()[static_cast<std::size_t>(sortColumn_)], sortColumn_,
                sortDirection_, collator_);
        }
        placeRows();
    }
    keepCurrent(keep);
}

// The dataset must hold the new row already, as placeRows sizes positions_ by its count. Old rows
// are renumbered before the new one goes in, or it would be shifted too: with rows_ 2, 0, 1, a row
// inserted at 1 and shown at position 0 gives 3, 0, 2 and then 1, 3, 0, 2.
void DataSetView::rowInserted(int sourceRow, int position) {
    if (!active())
        return;
    for (int& row : rows_) {
        if (row >= sourceRow)
            ++row;
    }
    position = std::clamp(position, 0, static_cast<int>(rows_.size()));
    rows_.insert(rows_.begin() + position, sourceRow);
    placeRows();
    setCurrentPosition(position);
}

void DataSetView::rowRemoved(int sourceRow) {
    if (!active())
        return;
    // Looked up before the renumbering, while positions_ still matches the old rows; -1 means the
    // filter hid the row, and only the numbers shift.
    const int position = positionOf(sourceRow);
    if (position >= 0)
        rows_.erase(rows_.begin() + position);
    for (int& row : rows_) {
        if (row > sourceRow)
            --row;
    }
    placeRows();
    // The position stays, so when the current row went, the one shown after it takes over, or else
    // the new last row.
    setCurrentPosition(std::min(current_, count() - 1));
}

// With four stored rows and rows_ 2, 0, positions_ becomes 1, -1, 0, -1; the -1 entries are hidden
// rows.
void DataSetView::placeRows() {
    positions_.assign(static_cast<std::size_t>(dataSet_->storedCount()), -1);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        positions_[static_cast<std::size_t>(rows_[i])] = static_cast<int>(i);
}

// With source rows 1 and 5 shown, 3 leads to 5, and 7 finds nothing after it and falls back to 5.
// An index past the end, as after the last row went, starts at the last stored row.
void DataSetView::keepCurrent(int sourceRow) {
    const int total = dataSet_->active() ? dataSet_->storedCount() : 0;
    if (sourceRow < 0 || count() == 0) {
        setCurrentPosition(count() > 0 ? 0 : -1);
        return;
    }
    for (int row = std::min(sourceRow, total - 1); row < total; ++row) {
        if (positionOf(row) >= 0) {
            setCurrentPosition(positionOf(row));
            return;
        }
    }
    for (int row = std::min(sourceRow, total) - 1; row >= 0; --row) {
        if (positionOf(row) >= 0) {
            setCurrentPosition(positionOf(row));
            return;
        }
    }
    setCurrentPosition(-1);
}

// Clamps, so -1 still gives the first row when there is one.
void DataSetView::setCurrentPosition(int position) {
    const int total = count();
    current_ = total == 0 ? -1 : std::clamp(position, 0, total - 1);
    bof_ = current_ <= 0;
    eof_ = total == 0;
}

void DataSetView::first() {
    setCurrentPosition(0);
}

void DataSetView::last() {
    setCurrentPosition(count() - 1);
    // With a single row setCurrentPosition has just set bof_; it is cleared again because both
    // flags together mean that no row is shown.
    bof_ = count() == 0;
    eof_ = true;
}

void DataSetView::next() {
    if (current_ < 0)
        return;
    // At the last row only the flags change, so current_ stays valid while eof_ is set.
    if (current_ + 1 >= count()) {
        eof_ = true;
        bof_ = false;
        return;
    }
    ++current_;
    bof_ = false;
    eof_ = false;
}

void DataSetView::prior() {
    if (current_ < 0)
        return;
    if (current_ == 0) {
        bof_ = true;
        eof_ = false;
        return;
    }
    --current_;
    bof_ = false;
    eof_ = false;
}

void DataSetView::setRecNo(int recNo) {
    if (recNo >= 1 && recNo <= count()) {
        current_ = recNo - 1;
        bof_ = false;
        eof_ = false;
    }
}

bool DataSetView::setCurrentSourceRow(int sourceRow) {
    const int position = positionOf(sourceRow);
    if (position < 0)
        return false;
    current_ = position;
    bof_ = false;
    eof_ = false;
    return true;
}

} // namespace lirko
