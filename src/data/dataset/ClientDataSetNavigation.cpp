#include "data/dataset/ClientDataSetImpl.h"

namespace lirko {

// The beginning flag is set by opening, first and a move back that found no row, and cleared by
// a move forward; the end flag is set by last and a move forward that found no row, and cleared
// by a move back. Both set means there are no rows. Positions are those of the rows as shown.

void ClientDataSet::first() {
    d_->checkActive();
    checkBrowseMode();
    const int before = d_->position();
    d_->current = d_->shownCount() > 0 ? d_->view->sourceRow(0) : -1;
    d_->bof = true;
    d_->eof = d_->current < 0;
    d_->notify(
        [distance = d_->position() - before](DataLink& link) { link.dataSetScrolled(distance); });
}

void ClientDataSet::last() {
    d_->checkActive();
    checkBrowseMode();
    const int before = d_->position();
    const int count = d_->shownCount();
    d_->current = count > 0 ? d_->view->sourceRow(count - 1) : -1;
    d_->eof = true;
    d_->bof = count == 0;
    d_->notify(
        [distance = d_->position() - before](DataLink& link) { link.dataSetScrolled(distance); });
}

void ClientDataSet::next() {
    moveBy(1);
}

void ClientDataSet::prior() {
    moveBy(-1);
}

ClientDataSet::Impl::Move ClientDataSet::Impl::planMove(int distance) const {
    Move move;
    if (distance == 0 || (distance > 0 && eof) || (distance < 0 && bof))
        return move;
    move.moves = true;
    move.bof = move.eof = false;
    move.from = position();
    const int lastPosition = shownCount() - 1;
    // 64-bit so that a distance near the int limits cannot overflow.
    const long long target = static_cast<long long>(move.from) + distance;
    if (target > lastPosition) {
        move.to = lastPosition;
        move.eof = true;
    } else if (target < 0) {
        move.to = lastPosition < 0 ? -1 : 0;
        move.bof = true;
    } else {
        move.to = static_cast<int>(target);
    }
    move.row = move.to < 0 ? -1 : view->sourceRow(move.to);
    return move;
}

int ClientDataSet::Impl::makeMove(const Move& move, int editedRow) {
    if (!move.moves)
        return 0;
    bof = move.bof;
    eof = move.eof;
    if (move.row != editedRow || editedRow < 0) {
        current = move.row;
    } else {
        // The move ended on the edited row, which its post may have placed elsewhere: a flag
        // holds only where the row now stands at that end.
        const int at = position();
        bof = bof && at == 0;
        eof = eof && at == shownCount() - 1;
    }
    const int moved = move.to - move.from;
    notify([moved](DataLink& link) { link.dataSetScrolled(moved); });
    return moved;
}

int ClientDataSet::moveBy(int distance) {
    d_->checkActive();
    if (d_->editing()) {
        // The controls' pending input decides whether the row is kept.
        d_->notifyUpdateData();
    }
    // A row that stays (an edit, a new row with values) is posted before the move, and the post
    // may re-place it in a sorted or filtered view: the move goes to the row shown at the target
    // now, as the user sees it. A new row that goes is dropped first, as no move was made from it.
    const bool keepsRow =
        d_->state == DataSetState::dsEdit || (d_->state == DataSetState::dsInsert && d_->modified);
    if (keepsRow) {
        const Impl::Move move = d_->planMove(distance);
        const int edited = d_->current;
        d_->completePending();
        return d_->makeMove(move, edited);
    }
    d_->completePending();
    return d_->makeMove(d_->planMove(distance), -1);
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
    return d_->shownCount();
}

int ClientDataSet::recNo() const {
    return d_->position() + 1;
}

void ClientDataSet::setRecNo(int recNo) {
    d_->checkActive();
    if (recNo < 1 || recNo > recordCount() || recNo == this->recNo()) {
        checkBrowseMode();
        return;
    }
    d_->moveToRow(d_->view->sourceRow(recNo - 1));
}

void ClientDataSet::setStoredRecNo(int recNo) {
    d_->checkActive();
    if (recNo < 1 || recNo > storedCount() || recNo == storedRecNo()) {
        checkBrowseMode();
        return;
    }
    d_->moveToRow(recNo - 1);
}

void ClientDataSet::Impl::moveToRow(int row) {
    // The caller means the row it sees now, also when completing the pending row re-places it
    // or drops a new row before it.
    if (editing())
        notifyUpdateData();
    const int dropped = state == DataSetState::dsInsert && !modified ? insertIndex : -1;
    completePending();
    if (dropped >= 0) {
        if (row == dropped)
            return;
        if (row > dropped)
            --row;
    }
    if (view->positionOf(row) < 0 || row == current)
        return;
    const int before = position();
    current = row;
    bof = eof = false;
    notify([moved = position() - before](DataLink& link) { link.dataSetScrolled(moved); });
}

} // namespace lirko
