/*
 * Routes the dataset's cursor through its DataSetView while a filter or a sort is set. A new
 * setting first rebuilds the view; viewSettingsChanged then brings the cursor into line and tells
 * the links. The moves turn Impl::current into a view position, step there and turn it back into a
 * source row, leaving the view's own cursor alone. The stored functions bypass the view, which
 * reads the dataset's rows through them.
 */
#include "data/dataset/ClientDataSetImpl.h"

namespace lirko {

// Through an active view the cursor moves over view positions; Impl::current still names the row
// in the order read, so editing, the change log and the undo history never see the view.

void ClientDataSet::setFilter(const QString& text, int column, Qt::CaseSensitivity cs) {
    d_->checkActive();
    checkBrowseMode();
    d_->view->setFilter(text, column, cs);
    d_->viewSettingsChanged();
}

void ClientDataSet::setSort(int column, SortDirection direction) {
    d_->checkActive();
    checkBrowseMode();
    d_->view->setSort(column, direction);
    d_->viewSettingsChanged();
}

const DataSetView& ClientDataSet::view() const {
    return *d_->view;
}

int ClientDataSet::storedCount() const {
    return d_->rows.size();
}

const Row& ClientDataSet::storedRow(int index) const {
    return d_->rows.at(index);
}

// 1-based, and 0 without a current row; DataSetView subtracts one to get the source row or -1.
int ClientDataSet::storedRecNo() const {
    return d_->current + 1;
}

void ClientDataSet::Impl::viewSettingsChanged() {
    if (viewOn()) {
        viewRowsChanged();
    } else if (current < 0 && !rows.empty()) {
        // The filter hid every row: all are shown again, from the first.
        setCursorToStart();
    }
    notify([](DataLink& link) { link.dataSetChanged(); });
}

// The rebuild starts from current, so current must already name the wanted row; if that row is
// hidden, current becomes the nearest one shown.
void ClientDataSet::Impl::viewRowsChanged() {
    if (!viewOn())
        return;
    const int before = current;
    view->rebuild();
    current = view->currentSourceRow();
    if (current < 0) {
        bof = eof = true;
    } else if (current != before || (bof && eof)) {
        // Landing on another row, or on one after none was shown, clears both flags; a cursor that
        // stayed keeps them.
        bof = eof = false;
    }
}

void ClientDataSet::Impl::viewFirst() {
    const int before = view->positionOf(current);
    current = view->count() > 0 ? view->sourceRow(0) : -1;
    bof = true;
    eof = current < 0;
    notify([distance = view->positionOf(current) - before](DataLink& link) {
        link.dataSetScrolled(distance);
    });
}

void ClientDataSet::Impl::viewLast() {
    const int before = view->positionOf(current);
    const int count = view->count();
    current = count > 0 ? view->sourceRow(count - 1) : -1;
    eof = true;
    bof = count == 0;
    notify([distance = view->positionOf(current) - before](DataLink& link) {
        link.dataSetScrolled(distance);
    });
}

// With five rows shown and the cursor at position 3, a distance of 4 aims at 7, stops at 4, sets
// eof and returns 1. A move that only sets a flag returns 0 but still notifies the links.
int ClientDataSet::Impl::viewMoveBy(int distance) {
    if (distance == 0 || (distance > 0 && eof) || (distance < 0 && bof))
        return 0;
    bof = false;
    eof = false;
    const int before = view->positionOf(current);
    const int lastPosition = view->count() - 1;
    const long long target = static_cast<long long>(before) + distance;
    int position = 0;
    if (target > lastPosition) {
        position = lastPosition;
        eof = true;
    } else if (target < 0) {
        position = lastPosition < 0 ? -1 : 0;
        bof = true;
    } else {
        position = static_cast<int>(target);
    }
    current = position < 0 ? -1 : view->sourceRow(position);
    const int moved = position - before;
    notify([moved](DataLink& link) { link.dataSetScrolled(moved); });
    return moved;
}

} // namespace lirko
