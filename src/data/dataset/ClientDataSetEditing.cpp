#include "core/Exceptions.h"
#include "data/dataset/ClientDataSetImpl.h"
#include "data/dataset/DataSetTexts.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/SameValue.h"

#include <algorithm>

namespace lirko {
namespace {

// A value in the form its column's slot holds; integers widen to floating point.
Value coerce(const FieldDef& def, Value value) {
    if (isNull(value))
        return value;
    switch (slotKind(def.type)) {
    case SlotKind::Int:
        if (std::holds_alternative<std::int64_t>(value))
            return value;
        break;
    case SlotKind::Double:
        if (const auto* i = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*i);
        if (std::holds_alternative<double>(value))
            return value;
        break;
    case SlotKind::DateTime:
        if (std::holds_alternative<DateTime>(value))
            return value;
        break;
    case SlotKind::Bytes:
        if (std::holds_alternative<std::string>(value))
            return value;
        break;
    }
    throw EConvertError(formatMessage("Invalid value type for field '%s'", def.name));
}

} // namespace

// --- field values

Value ClientDataSet::Impl::fieldValue(int column) const {
    if (editing())
        return pending[static_cast<std::size_t>(column)];
    if (current < 0)
        return {};
    return rows.at(current).current.value(column,
                                          slotKind(defs[static_cast<std::size_t>(column)].type));
}

bool ClientDataSet::Impl::fieldIsNull(int column) const {
    if (editing())
        return isNull(pending[static_cast<std::size_t>(column)]);
    if (current < 0)
        return true;
    const Record& record = rows.at(current).current;
    return !record || record.isNull(column);
}

void ClientDataSet::Impl::setFieldValue(Field& field, Value value) {
    if (!editing())
        fail(kNotEditingText);
    if (field.readOnly())
        throw EDatabaseError(formatMessage(kFieldReadOnlyText, field.fieldName()));
    const auto column = static_cast<std::size_t>(field.index());
    // The cache holds what the database will store, so that it never says otherwise.
    Value stored = fieldValueAsStored(field.def(), coerce(field.def(), std::move(value)));
    checkRowSpace(column, stored, field.fieldName());
    pending[column] = std::move(stored);
    if (state == DataSetState::dsEdit) {
        // A value the row holds already (typed again, or changed and typed back) is no change:
        // the column is not sent, and a row with no other change is left as it is. The row keeps
        // its value as held (a CHAR without the blanks typed after it).
        Value held = rows.at(current).current.value(field.index(), slotKind(field.dataType()));
        assigned[column] = !storesSameValue(field.def(), pending[column], held);
        if (!assigned[column])
            pending[column] = std::move(held);
        modified = std::find(assigned.begin(), assigned.end(), true) != assigned.end();
    } else {
        // A new row is new whatever it holds.
        assigned[column] = true;
        modified = true;
    }
    notify([&field](DataLink& link) { link.recordChanged(&field); });
}

void ClientDataSet::Impl::checkRowSpace(std::size_t column, const Value& value,
                                        const QString& fieldName) const {
    const auto* bytes = std::get_if<std::string>(&value);
    if (!bytes)
        return;
    std::uint64_t others = writer->fixedBytes();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (i == column)
            continue;
        if (const auto* other = std::get_if<std::string>(&pending[i]))
            others += other->size();
    }
    checkRecordSpace(others, bytes->size(), fieldName);
}

// --- pending row

void ClientDataSet::Impl::dropPending() {
    if (state == DataSetState::dsInsert && insertIndex >= 0) {
        rows.erase(insertIndex);
        view->rowRemoved(insertIndex);
        current = currentBeforeInsert;
        bof = bofBeforeInsert;
        eof = eofBeforeInsert;
    }
    pending.clear();
    assigned.clear();
    modified = false;
    insertIndex = -1;
    if (editing())
        state = DataSetState::dsBrowse;
}

void ClientDataSet::Impl::checkRequired() {
    // A new row may leave empty what the database fills itself, also when it is changed again
    // before it went to the database.
    const bool newRow =
        state == DataSetState::dsInsert ||
        (rows.at(current).change && rows.at(current).change->status == RowStatus::Inserted);
    for (const auto& field : fields) {
        const bool filledLater =
            newRow && defs[static_cast<std::size_t>(field->index())].filledByDatabase;
        if (field->required() && !field->readOnly() && !filledLater &&
            isNull(pending[static_cast<std::size_t>(field->index())])) {
            Field* missing = field.get();
            request([missing](DataLink& link) { link.focusControl(missing); });
            throw EDatabaseError(
                formatMessage("Field '%s' must have a value", missing->fieldName()));
        }
    }
}

Record ClientDataSet::Impl::buildPendingRecord() {
    for (std::size_t i = 0; i < pending.size(); ++i)
        writer->setValue(static_cast<int>(i), pending[i]);
    return writer->finish();
}

void ClientDataSet::Impl::postPending() {
    checkRequired();
    if (state == DataSetState::dsEdit) {
        // An edit that changed no value leaves the log and the undo steps alone: there is
        // nothing to send.
        if (modified) {
            const std::uint64_t before = entrySequence(rows.at(current));
            history.modify(undoTarget(), current, buildPendingRecord(), assigned);
            journalRow(before, &rows.at(current));
            dataChanged = true;
        }
    } else {
        Row& row = rows.at(insertIndex);
        row.current = buildPendingRecord();
        history.insert(undoTarget(), insertIndex, std::move(assigned));
        journalRow(0, &rows.at(insertIndex));
        current = insertIndex;
        bof = eof = false;
        dataChanged = true;
    }
    insertIndex = -1; // the new row stays
    dropPending();
    viewRowsChanged();
    journalCommit();
}

void ClientDataSet::Impl::beginInsert(int index, int viewPosition) {
    currentBeforeInsert = current;
    bofBeforeInsert = bof;
    eofBeforeInsert = eof;
    // The new row shows among the rows at once, all null, so that views can draw it.
    rows.insert(index, Row{writer->finish(), nullptr});
    view->rowInserted(index, viewPosition);
    insertIndex = index;
    current = index;
    bof = eof = false;
    pending.assign(defs.size(), Value{});
    assigned.assign(defs.size(), false);
    modified = false;
    state = DataSetState::dsInsert;
    notifyStateAndRows();
}

// --- state changes

DataSetState ClientDataSet::state() const {
    return d_->state;
}

bool ClientDataSet::editing() const {
    return d_->editing();
}

bool ClientDataSet::canModify() const {
    return d_->active() && !d_->readOnly && !d_->applying && d_->controlsReadOnlyReason.isEmpty();
}

bool ClientDataSet::applying() const {
    return d_->applying;
}

bool ClientDataSet::modified() const {
    return d_->modified;
}

void ClientDataSet::updateRecord() {
    if (d_->editing())
        d_->notifyUpdateData();
}

void ClientDataSet::edit() {
    d_->checkActive();
    if (d_->editing())
        return;
    d_->checkCanModify();
    if (d_->rows.empty() || d_->current < 0) {
        // Nothing to change yet (or nothing shown): start a new row instead.
        insert();
        return;
    }
    const Record& record = d_->rows.at(d_->current).current;
    d_->pending.clear();
    d_->pending.reserve(d_->defs.size());
    for (std::size_t i = 0; i < d_->defs.size(); ++i)
        d_->pending.push_back(record.value(static_cast<int>(i), slotKind(d_->defs[i].type)));
    d_->assigned.assign(d_->defs.size(), false);
    d_->modified = false;
    d_->state = DataSetState::dsEdit;
    d_->notify([](DataLink& link) { link.editingChanged(); });
}

void ClientDataSet::insert() {
    d_->checkActive();
    checkBrowseMode();
    d_->checkCanModify();
    // Through a view the new row shows in the current row's place and goes before it in the
    // order read; with no row shown, before the first row.
    const int shownAt = d_->viewOn() ? std::max(0, d_->view->positionOf(d_->current)) : -1;
    d_->beginInsert(d_->current < 0 ? 0 : d_->current, shownAt);
}

void ClientDataSet::append() {
    d_->checkActive();
    checkBrowseMode();
    d_->checkCanModify();
    d_->beginInsert(d_->rows.size(), d_->viewOn() ? d_->view->count() : -1);
}

void ClientDataSet::post() {
    d_->checkActive();
    if (!d_->editing())
        return;
    d_->notifyUpdateData();
    if (!d_->editing())
        return;
    d_->postPending();
    d_->notifyStateAndRows();
}

void ClientDataSet::cancel() {
    if (!d_->editing())
        return;
    d_->dropPending();
    d_->notifyStateAndRows();
}

void ClientDataSet::checkBrowseMode() {
    d_->checkActive();
    if (!d_->editing())
        return;
    // The controls write their pending input first; that input may be what makes the row
    // modified.
    d_->notifyUpdateData();
    d_->completePending();
}

QString ClientDataSet::postRefusal() {
    if (!d_->active() || !d_->editing())
        return {};
    try {
        d_->notifyUpdateData();
        if (d_->editing() && d_->modified)
            d_->checkRequired();
    } catch (const std::exception& refusal) {
        return QString::fromUtf8(refusal.what());
    }
    return {};
}

void ClientDataSet::Impl::completePending() {
    if (!editing())
        return;
    if (modified) {
        postPending();
    } else {
        dropPending();
    }
    notifyStateAndRows();
}

void ClientDataSet::deleteRecord() {
    d_->checkActive();
    if (d_->state == DataSetState::dsInsert) {
        // Only the new row goes; nothing was in the log for it.
        cancel();
        return;
    }
    if (d_->rows.empty() || d_->current < 0)
        d_->fail("Cannot perform this operation on an empty dataset");
    d_->checkCanModify();
    // In the edit state the row's pending changes go with it.
    const bool wasEditing = d_->editing();
    d_->dropPending();
    const int removed = d_->current;
    const int position = d_->position();
    const std::uint64_t before = Impl::entrySequence(d_->rows.at(removed));
    const std::size_t deletedBefore = d_->deleted.size();
    d_->history.remove(d_->undoTarget(), removed);
    d_->journalRow(before, d_->deleted.size() > deletedBefore ? &d_->deleted.back() : nullptr);
    d_->journalCommit();
    d_->dataChanged = true;
    // The next row as shown becomes current, or the last when the row was the last.
    d_->view->rowRemoved(removed);
    const int count = d_->shownCount();
    d_->current = count == 0 ? -1 : d_->view->sourceRow(std::min(position, count - 1));
    d_->bof = d_->eof = count == 0;
    d_->notify([wasEditing](DataLink& link) {
        if (wasEditing)
            link.editingChanged();
        link.dataSetChanged();
    });
}

} // namespace lirko
