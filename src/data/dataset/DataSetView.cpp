/*
 * Turns the filter and sort settings into two arrays that are each other's inverse: rows_ lists
 * source rows by shown position, and positions_ gives each source row its position, or -1 when
 * hidden. A change of settings runs rebuild(), which filters, then sorts, then derives positions_
 * through placeRows(). The view does not watch the dataset, so whoever changes the stored rows
 * must report it with rebuild(), rowInserted() or rowRemoved() before asking for positions again.
 */
#include "data/dataset/DataSetView.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/RowMatcher.h"

#include <algorithm>
#include <numeric>

namespace lirko {

DataSetView::DataSetView(const ClientDataSet& dataSet) : dataSet_(&dataSet) {
}

void DataSetView::setFilter(const QString& text, int column, Qt::CaseSensitivity cs) {
    filterText_ = text;
    filterColumn_ = column;
    filterCase_ = cs;
    rebuild();
}

void DataSetView::clearFilter() {
    setFilter(QString());
}

void DataSetView::setSort(int column, SortDirection direction) {
    // No direction and a negative column both mean unsorted, and the pair is stored as -1 with
    // None, so active() need test the direction alone.
    sortColumn_ = direction == SortDirection::None ? -1 : column;
    sortDirection_ = sortColumn_ < 0 ? SortDirection::None : direction;
    rebuild();
}

void DataSetView::setCollationLocale(const QLocale& locale) {
    collator_.setLocale(locale);
    if (sortDirection_ != SortDirection::None)
        rebuild();
}

int DataSetView::count() const {
    // With no filter and no sort both arrays stay empty, so the count comes from the dataset
    // itself, and a closed one counts 0.
    if (!active())
        return dataSet_->active() ? dataSet_->storedCount() : 0;
    return static_cast<int>(rows_.size());
}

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

// Example with a filter and no sort: rows_ {0, 3, 7} and hidden row 5 give 2, the place of row 7,
// because rows 0 and 3 go before it.
int DataSetView::placeOf(int sourceRow) const {
    const int shown = positionOf(sourceRow);
    if (shown >= 0)
        return shown;
    // The shown rows are in the view's order: the first one the hidden row goes before.
    const auto at = std::partition_point(rows_.begin(), rows_.end(),
                                         [&](int row) { return before(row, sourceRow); });
    return static_cast<int>(at - rows_.begin());
}

bool DataSetView::before(int a, int b) const {
    if (sortDirection_ != SortDirection::None && sortColumn_ < dataSet_->fieldCount()) {
        const int order =
            compareForSort(dataSet_->storedRow(a).current, dataSet_->storedRow(b).current,
                           dataSet_->fieldDefs()[static_cast<std::size_t>(sortColumn_)],
                           sortColumn_, sortDirection_, collator_);
        if (order != 0)
            return order < 0;
    }
    // Rows with equal sort values fall back to their stored order, so two different rows never
    // tie.
    return a < b;
}

void DataSetView::rebuild() {
    rows_.clear();
    // Cleared even when the view is inactive, so no positions from earlier settings remain.
    positions_.clear();
    if (!active() || !dataSet_->active())
        return;
    const int total = dataSet_->storedCount();
    rows_.reserve(static_cast<std::size_t>(total));
    if (filterText_.isEmpty()) {
        rows_.resize(static_cast<std::size_t>(total));
        std::iota(rows_.begin(), rows_.end(), 0);
    } else {
        const RowMatcher matcher(dataSet_->fieldDefs(), filterText_, filterColumn_, filterCase_);
        for (int row = 0; row < total; ++row) {
            if (matcher.matches(dataSet_->storedRow(row).current))
                rows_.push_back(row);
        }
    }
    if (sortDirection_ != SortDirection::None && sortColumn_ < dataSet_->fieldCount()) {
        sortRows(
            rows_, [this](int row) -> const Record& { return dataSet_->storedRow(row).current; },
            dataSet_->fieldDefs()[static_cast<std::size_t>(sortColumn_)], sortColumn_,
            sortDirection_, collator_);
    }
    placeRows();
}

void DataSetView::rowInserted(int sourceRow, int position) {
    if (!active())
        return;
    // Source numbers are shifted before the new one goes in, or it would be shifted too. Inserting
    // source row 1 at position 0 turns {2, 0, 1} into {3, 0, 2}, then {1, 3, 0, 2}.
    for (int& row : rows_) {
        if (row >= sourceRow)
            ++row;
    }
    position = std::clamp(position, 0, static_cast<int>(rows_.size()));
    rows_.insert(rows_.begin() + position, sourceRow);
    placeRows();
}

void DataSetView::rowRemoved(int sourceRow) {
    if (!active())
        return;
    // Looked up first, while positions_ still goes by the old numbers. Removing source row 1 turns
    // {2, 0, 1} into {2, 0}, then {1, 0}.
    const int position = positionOf(sourceRow);
    if (position >= 0)
        rows_.erase(rows_.begin() + position);
    for (int& row : rows_) {
        if (row > sourceRow)
            --row;
    }
    placeRows();
}

void DataSetView::placeRows() {
    // Sized by the dataset's present count, so the dataset must have inserted or removed its row
    // before it calls rowInserted() or rowRemoved(); otherwise a new last row would index past the
    // end.
    positions_.assign(static_cast<std::size_t>(dataSet_->storedCount()), -1);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        positions_[static_cast<std::size_t>(rows_[i])] = static_cast<int>(i);
}

} // namespace lirko
