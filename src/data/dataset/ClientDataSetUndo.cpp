#include "data/dataset/ClientDataSetImpl.h"

#include <QDebug>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace lirko {

void ClientDataSet::Impl::placeCursorNear(int index) {
    if (rows.empty()) {
        current = -1;
        bof = eof = true;
    } else {
        current = std::clamp(index, 0, rows.size() - 1);
        bof = eof = false;
    }
    viewRowsChanged();
}

int ClientDataSet::Impl::undoSteps(int keep) {
    int index = -1;
    while (history.size() > std::max(0, keep)) {
        const UndoHistory::Kind kind = history.lastKind();
        const std::uint64_t before = history.lastSequence(undoTarget());
        index = history.undoTo(undoTarget(), history.size() - 1);
        journalRow(before, kind == UndoHistory::Kind::Insertion ? nullptr : &rows.at(index));
    }
    return index;
}

bool ClientDataSet::canUndo() const {
    if (d_->state == DataSetState::dsInsert || (d_->state == DataSetState::dsEdit && d_->modified))
        return true;
    return d_->active() && !d_->history.empty();
}

bool ClientDataSet::undo() {
    d_->checkActive();
    d_->checkNotApplying();
    if (d_->editing()) {
        // What is not posted yet is the last change; an edit that changed nothing is only left.
        const bool takesBack = d_->state == DataSetState::dsInsert || d_->modified;
        cancel();
        if (takesBack)
            return true;
    }
    if (d_->history.empty())
        return false;
    // A group (a command on a range) is taken back whole, each of its entries told.
    const int index = d_->undoSteps(d_->history.size() - d_->history.lastUndoSteps());
    d_->journalCommit();
    d_->placeCursorNear(index);
    d_->dataChanged = true;
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return true;
}

bool ClientDataSet::revertRow() {
    d_->checkActive();
    d_->checkNotApplying();
    if (d_->state == DataSetState::dsInsert) {
        cancel();
        return true;
    }
    const bool dropped = d_->state == DataSetState::dsEdit && d_->modified;
    cancel();
    const std::uint64_t before =
        d_->current < 0 ? 0 : Impl::entrySequence(d_->rows.at(d_->current));
    if (d_->current < 0 || !d_->history.revert(d_->undoTarget(), d_->current))
        return dropped;
    d_->journalRow(before, nullptr);
    d_->journalCommit();
    d_->placeCursorNear(d_->current);
    d_->dataChanged = true;
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return true;
}

void ClientDataSet::revertAll() {
    d_->checkActive();
    d_->checkNotApplying();
    cancel();
    const bool any = d_->log.count() > 0 || !d_->history.empty();
    // Last first, so that every row goes back to its own place.
    int index = -1;
    while (true) {
        const int taken = d_->history.undo(d_->undoTarget());
        if (taken < 0)
            break;
        index = taken;
    }
    // Entries that came with the data (a loaded snapshot) have no steps.
    for (int i = d_->rows.size() - 1; i >= 0; --i) {
        Row& row = d_->rows.at(i);
        if (!row.change)
            continue;
        const bool inserted = row.change->status == RowStatus::Inserted;
        d_->log.takeBack(row);
        if (inserted)
            d_->rows.erase(i);
    }
    // Their deleted rows have no known place: they come back after the rows, in log order.
    std::sort(d_->deleted.begin(), d_->deleted.end(),
              [](const Row& a, const Row& b) { return a.change->sequence < b.change->sequence; });
    for (Row& row : d_->deleted) {
        d_->log.takeBack(row);
        d_->rows.insert(d_->rows.size(), std::move(row));
    }
    d_->deleted.clear();
    d_->history.clear();
    if (!any)
        return;
    d_->journalClear();
    d_->journalCommit();
    d_->placeCursorNear(index >= 0 ? index : d_->current);
    d_->dataChanged = true;
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
}

void ClientDataSet::beginChangeGroup() {
    d_->groupStarts.push_back(d_->history.size());
    d_->history.beginGroup();
    // One step for undo is one durable write of the journal too, whatever it changed.
    beginChangeBatch();
}

void ClientDataSet::endChangeGroup(bool keep) {
    if (d_->groupStarts.empty())
        return;
    const auto written = qScopeGuard([this] { endChangeBatch(); });
    const int start = d_->groupStarts.back();
    d_->groupStarts.pop_back();
    d_->history.endGroup();
    if (keep || !d_->groupStarts.empty())
        return; // an inner group leaves the taking back to the outer one, which the error reaches
    if (d_->editing())
        cancel();
    const int index = d_->undoSteps(start);
    if (index < 0)
        return;
    d_->placeCursorNear(index);
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
}

ChangeGroup::~ChangeGroup() {
    if (!open_)
        return;
    try {
        dataSet_.endChangeGroup(false);
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}

void ChangeGroup::commit() {
    if (std::exchange(open_, false))
        dataSet_.endChangeGroup(true);
}

} // namespace lirko
