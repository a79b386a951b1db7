#include "data/dataset/ClientDataSetImpl.h"

#include <algorithm>

namespace lirko {

// The view maps stored rows to shown positions; Impl::current always names the row in the order
// read, so editing, the change log and the undo history never see the view.

void ClientDataSet::setFilter(const QString& text, int column, Qt::CaseSensitivity cs) {
    d_->checkActive();
    const int row = d_->completeForView();
    d_->view->setFilter(text, column, cs);
    d_->viewSettingsChanged(row);
}

void ClientDataSet::setSort(int column, SortDirection direction) {
    d_->checkActive();
    const int row = d_->completeForView();
    d_->view->setSort(column, direction);
    d_->viewSettingsChanged(row);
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

int ClientDataSet::Impl::completeForView() {
    if (editing())
        notifyUpdateData(); // the controls' input decides whether the row stays
    // The post of an edited or new row may move the cursor off it under the old filter and
    // order; the row that was being edited is still the one the user is on, and the new
    // settings follow it. A new row that goes leaves the cursor where it was before.
    const bool rowStays =
        state == DataSetState::dsEdit || (state == DataSetState::dsInsert && modified);
    const int row = current;
    completePending();
    return rowStays ? row : current;
}

void ClientDataSet::Impl::viewSettingsChanged(int row) {
    current = row;
    followView(row);
    notify([](DataLink& link) { link.dataSetChanged(); });
}

void ClientDataSet::Impl::viewRowsChanged() {
    if (!viewOn())
        return;
    if (controlsDisabled > 0) {
        viewStale = true;
        return;
    }
    const int before = current;
    view->rebuild();
    followView(before);
}

void ClientDataSet::Impl::followView(int rowBefore) {
    const int count = shownCount();
    if (count == 0) {
        current = -1;
        bof = eof = true;
        return;
    }
    if (current < 0) {
        // Nothing was shown: every shown row from the first, as after opening.
        current = view->sourceRow(0);
        bof = true;
        eof = false;
        return;
    }
    if (position() < 0)
        current = view->sourceRow(std::min(view->placeOf(current), count - 1));
    if (current != rowBefore || (bof && eof))
        bof = eof = false;
    // A flag holds only where the row stands at that end of the rows as shown.
    const int at = position();
    if (at != 0)
        bof = false;
    if (at != count - 1)
        eof = false;
}

} // namespace lirko
