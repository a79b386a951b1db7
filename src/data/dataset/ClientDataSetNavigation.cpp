#include "data/dataset/ClientDataSetImpl.h"

namespace lirko {

// The beginning flag is set by opening, first and a move back that found no row, and cleared by
// a move forward; the end flag is set by last and a move forward that found no row, and cleared
// by a move back. Both set means there are no rows.

void ClientDataSet::first() {
    d_->checkActive();
    checkBrowseMode();
    if (d_->viewOn()) {
        d_->viewFirst();
        return;
    }
    const int before = d_->current;
    d_->setCursorToStart();
    d_->notify(
        [distance = d_->current - before](DataLink& link) { link.dataSetScrolled(distance); });
}

void ClientDataSet::last() {
    d_->checkActive();
    checkBrowseMode();
    if (d_->viewOn()) {
        d_->viewLast();
        return;
    }
    const int before = d_->current;
    d_->current = d_->rows.size() - 1;
    d_->eof = true;
    d_->bof = d_->rows.empty();
    d_->notify(
        [distance = d_->current - before](DataLink& link) { link.dataSetScrolled(distance); });
}

void ClientDataSet::next() {
    moveBy(1);
}

void ClientDataSet::prior() {
    moveBy(-1);
}

int ClientDataSet::moveBy(int distance) {
    d_->checkActive();
    checkBrowseMode();
    if (d_->viewOn())
        return d_->viewMoveBy(distance);
    if (distance == 0 || (distance > 0 && d_->eof) || (distance < 0 && d_->bof))
        return 0;
    d_->bof = false;
    d_->eof = false;
    const int before = d_->current;
    const int lastIndex = d_->rows.size() - 1;
    // 64-bit so that a distance near the int limits cannot overflow.
    const long long target = static_cast<long long>(before) + distance;
    if (target > lastIndex) {
        d_->current = lastIndex;
        d_->eof = true;
    } else if (target < 0) {
        d_->current = lastIndex < 0 ? -1 : 0;
        d_->bof = true;
    } else {
        d_->current = static_cast<int>(target);
    }
    const int moved = d_->current - before;
    d_->notify([moved](DataLink& link) { link.dataSetScrolled(moved); });
    return moved;
}

bool ClientDataSet::bof() const {
    return d_->bof;
}

bool ClientDataSet::eof() const {
    return d_->eof;
}

bool ClientDataSet::isEmpty() const {
    return recordCount() == 0;
}

int ClientDataSet::recordCount() const {
    return d_->viewOn() ? d_->view->count() : d_->rows.size();
}

int ClientDataSet::recNo() const {
    return d_->viewOn() ? d_->view->positionOf(d_->current) + 1 : d_->current + 1;
}

void ClientDataSet::setRecNo(int recNo) {
    d_->checkActive();
    checkBrowseMode();
    const int now = this->recNo();
    if (recNo < 1 || recNo > recordCount() || recNo == now)
        return;
    moveBy(recNo - now);
}

} // namespace lirko
