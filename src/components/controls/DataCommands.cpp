/*
 * Carries out the change commands of a data-aware control, which it knows only through the Control
 * interface. Typed text is settled first, dropped or written, and then the change runs through
 * runCommand(), so that errors appear in the control's own way. The can and pending queries serve
 * both as guards of the commands and as the states that addTo() puts into a menu.
 */
#include "components/controls/DataCommands.h"

#include "components/controls/ChangeMenu.h"
#include "components/dialogs/Confirm.h"
#include "components/dialogs/ValueEditorDialog.h"
#include "components/dialogs/WholeValueEdit.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/Field.h"

#include <QWidget>

namespace lirko {

DataCommands::DataCommands(QWidget& widget, Control& control) : widget_(widget), control_(control) {
}

void DataCommands::setPendingChangesHandler(std::function<void()> handler) {
    pendingChanges_ = std::move(handler);
}

// The record number counts from 1 and the rows from 0, so record 3 is rowAt(2); at 0 there is no
// row to look at.
bool DataCommands::rowPending() const {
    const ClientDataSet* ds = control_.commandDataSet();
    return ds != nullptr && (ds->state() != DataSetState::dsBrowse || control_.textTyped() ||
                             (ds->recNo() > 0 && ds->rowAt(ds->recNo() - 1).change != nullptr));
}

bool DataCommands::anyPending() const {
    const ClientDataSet* ds = control_.commandDataSet();
    return ds != nullptr &&
           (ds->state() != DataSetState::dsBrowse || control_.textTyped() || ds->changeCount() > 0);
}

bool DataCommands::canSetNull() const {
    const Field* field = control_.commandField();
    return field != nullptr && field->canModify() && control_.clears(*field);
}

bool DataCommands::canEditWholeValue() const {
    const Field* field = control_.commandField();
    return field != nullptr && hasWholeValue(field->def()) && field->dataSet().recordCount() > 0;
}

void DataCommands::revertRow() {
    ClientDataSet* ds = control_.commandDataSet();
    if (ds == nullptr)
        return;
    control_.dropTyped();
    control_.runCommand([ds] { ds->revertRow(); });
}

void DataCommands::revertAll() {
    ClientDataSet* ds = control_.commandDataSet();
    // anyPending() is false without a dataset, which also covers ds below, and nothing is asked
    // when there is nothing to revert.
    if (!anyPending() || !confirm(widget_.window(), revertAllQuestion()))
        return;
    control_.dropTyped();
    control_.runCommand([ds] {
        // A row still being edited is cancelled first, so revertAll() starts from the browse
        // state.
        if (ds->state() != DataSetState::dsBrowse)
            ds->cancel();
        ds->revertAll();
    });
}

void DataCommands::setNull() {
    Field* field = control_.commandField();
    DataSource* source = control_.commandSource();
    if (!canSetNull() || source == nullptr)
        return;
    // The typed text would be written over the NULL at the next move.
    control_.dropTyped();
    control_.runCommand([field, source] {
        ClientDataSet& ds = field->dataSet();
        if (ds.state() == DataSetState::dsBrowse)
            source->edit();
        // The state is read again because the request to edit may not have been granted; the field
        // is then left as it is.
        if (ds.state() != DataSetState::dsBrowse)
            field->clear();
    });
}

void DataCommands::editWholeValue() {
    const Field* field = control_.commandField();
    DataSource* source = control_.commandSource();
    if (!canEditWholeValue() || source == nullptr)
        return;
    // The editor is given the column's index, not the field, and it is taken before the typed text
    // is written.
    const int column = field->index();
    // What was typed is part of the value the editor shows.
    if (!control_.runCommand([this] { control_.writeTyped(); }))
        return;
    // The text is in the row by now, so only the control's copy goes. After a failed write this is
    // not reached and the text stays.
    control_.dropTyped();
    openWholeValueEditor(&widget_, *source, column);
}

bool DataCommands::runKey(const QKeyEvent* event) {
    if (isSetNullKey(event)) {
        setNull();
        return true;
    }
    // Without a handler the key counts as unused and false is returned.
    if (isPendingChangesKey(event) && pendingChanges_) {
        control_.runCommand(pendingChanges_);
        return true;
    }
    return false;
}

// The states are a snapshot taken while the menu is filled. The commands hold this object, so it
// must outlive them.
void DataCommands::addTo(ChangeCommands& commands) {
    commands.revertRow = [this] { revertRow(); };
    commands.revertAll = [this] { revertAll(); };
    commands.setNull = [this] { setNull(); };
    commands.editWholeValue = [this] { editWholeValue(); };
    if (pendingChanges_)
        commands.pendingChanges = [this] { control_.runCommand(pendingChanges_); };
    if (refreshRow_)
        commands.refreshRow = [this] { control_.runCommand(refreshRow_); };
    // While the changes are being applied nothing may change the rows: the reverts would only
    // be refused.
    const ClientDataSet* ds = control_.commandDataSet();
    const bool applying = ds != nullptr && ds->applying();
    commands.rowPending = !applying && rowPending();
    commands.anyPending = !applying && anyPending();
    commands.canSetNull = canSetNull();
    commands.canEditWholeValue = canEditWholeValue();
}

} // namespace lirko
