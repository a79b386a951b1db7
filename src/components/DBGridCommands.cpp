// The grid's commands on changes and on the clipboard, and the menu that offers them.
#include "components/CellClipboard.h"
#include "components/ChangeMenu.h"
#include "components/Confirm.h"
#include "components/DBGrid.h"
#include "components/DataSetModel.h"
#include "components/OpenProgress.h"
#include "components/ValueEditorDialog.h"
#include "components/WholeValueEdit.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RowTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <memory>

namespace lirko {

// Opens the separate editor for a value that hasWholeValue accepts. Cell text is written first,
// and a refusal ends the command with the cell editor still open.
void DBGrid::editWholeValue() {
    const Field* field = currentField();
    if (field == nullptr || model_->rowCount() == 0 || !hasWholeValue(field->def()))
        return;
    const int column = field->index();
    // What was typed in the cell is part of the value the editor shows.
    if (!runStep([this] { writeCell(); }))
        return;
    hideEditor();
    openWholeValueEditor(this, *model_->dataSource(), column);
}

// Copies the field's value, read once, in two forms: the editing text and the Carried form. Text
// typed but not yet written is not part of it.
void DBGrid::copyCurrentCell() {
    const Field* field = currentField();
    if (field == nullptr || model_->rowCount() == 0)
        return;
    const Value value = field->value();
    copyCell(cellText(field->def(), value, CellForm::Editing),
             cellText(field->def(), value, CellForm::Carried));
}

void DBGrid::copyCurrentRow() {
    ClientDataSet* ds = activeDataSet();
    if (ds != nullptr && model_->rowCount() > 0) {
        // rowTexts takes a record number counted from 1 and a number of rows, so recNo() with 1
        // means just the current record.
        copyRows(rowTexts(*ds, ds->recNo(), 1, true),
                 rowTexts(*ds, ds->recNo(), 1, true, CellForm::Carried));
    }
}

void DBGrid::copyAllRows() {
    ClientDataSet* ds = activeDataSet();
    if (ds != nullptr && model_->rowCount() > 0) {
        // The same call over the full range, from record 1 for recordCount() rows.
        copyRows(rowTexts(*ds, 1, ds->recordCount(), true),
                 rowTexts(*ds, 1, ds->recordCount(), true, CellForm::Carried));
    }
}

void DBGrid::pasteCells() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr || !ds->canModify())
        return;
    const TextBlock block = pastedCells();
    if (block.empty())
        return;
    // Taken before the step hides the cell editor, because the editor's own column counts as the
    // current one while it is open.
    const int column = currentColumn();
    // A long paste shows its progress, with Cancel: the rows pasted so far stay.
    OpenProgress progress(window(), QStringLiteral("Pasting rows…"));
    // The order matters: the typed text is written, then the editor goes, then the rows are
    // pasted. If the text is refused, the throw leaves the editor open and pastes nothing. The
    // references captured are valid because runStep finishes before this method returns.
    runStep([this, ds, column, &block, &progress] {
        writeCell();
        hideEditor();
        // An empty dataset can report record 0; the paste then starts at 1.
        pasteRows(*ds, std::max(1, ds->recNo()), column, block, &progress);
    });
}

// Builds the text the paste would give and tests it only when it is too long. With a maximum of 6,
// "ABCDE" with the cursor at its end and "XY" on the clipboard gives 7 characters, so the field's
// conversion is tried. True is returned if that conversion throws; if it accepts the text, the
// paste is left to the editor.
bool DBGrid::refuseEditorPaste(QClipboard::Mode mode) {
    QLineEdit* line = cellEditor();
    const Field* field = currentField();
    if (line == nullptr || field == nullptr)
        return false;
    // The paste replaces the selection, or goes in at the cursor.
    QString text = line->text();
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    // Without a selection the length is 0 and this inserts. With "BCD" selected in "ABCDE", "XY"
    // gives "AXYE".
    text.replace(at, line->selectionLength(), QApplication::clipboard()->text(mode));
    if (text.size() <= line->maxLength())
        return false;
    return !runStep([field, &text] { (void)fieldValueFromText(field->def(), text); });
}

// Undoes one layer at a time: typed cell text goes first and the method stops there, so an earlier
// change in the dataset is kept until the next call.
void DBGrid::undoChange() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    if (cellModified()) {
        dropCellText();
        // The edit that the typing started has nothing else in it.
        if (ds->state() == DataSetState::dsEdit && !ds->modified())
            runStep([ds] { ds->cancel(); });
        return;
    }
    hideEditor();
    runStep([ds] { ds->undo(); });
}

void DBGrid::revertCurrentRow() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    // Dropped first, or the next write of the cell would put the typed text back into the reverted
    // row.
    dropCellText();
    runStep([ds] { ds->revertRow(); });
}

void DBGrid::revertAllChanges() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr ||
        (ds->changeCount() == 0 && ds->state() == DataSetState::dsBrowse && !cellModified()))
        return;
    // Asked before anything is dropped, so a refusal leaves typed text and open edit as they were.
    if (!confirm(window(), revertAllQuestion()))
        return;
    dropCellText();
    runStep([ds] {
        // An open edit or insert is ended first, so that revertAll starts from the browse state.
        if (ds->state() != DataSetState::dsBrowse)
            ds->cancel();
        ds->revertAll();
    });
}

void DBGrid::setCellNull() {
    ClientDataSet* ds = activeDataSet();
    Field* field = currentField();
    if (ds == nullptr || field == nullptr || model_->rowCount() == 0 || !field->canModify())
        return;
    // The typed text would be written over the NULL at the next move.
    dropCellText();
    runStep([this, ds, field] {
        if (ds->state() == DataSetState::dsBrowse)
            model_->dataSource()->edit();
        // The state is tested again because the request to edit may leave the dataset browsing;
        // the field is then not touched.
        if (ds->state() != DataSetState::dsBrowse)
            field->clear();
    });
}

void DBGrid::setPendingChangesHandler(std::function<void()> handler) {
    pendingChanges_ = std::move(handler);
}

void DBGrid::setExportHandler(std::function<void()> handler) {
    export_ = std::move(handler);
}

// Builds the menu from actions and from flags read now. The flags are a snapshot, so a menu kept
// open does not follow later changes of the dataset.
QMenu* DBGrid::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    ChangeCommands commands;
    commands.undo = [this] { undoChange(); };
    commands.revertRow = [this] { revertCurrentRow(); };
    commands.revertAll = [this] { revertAllChanges(); };
    commands.setNull = [this] { setCellNull(); };
    commands.editWholeValue = [this] { editWholeValue(); };
    commands.copyCell = [this] { copyCurrentCell(); };
    commands.copyRow = [this] { copyCurrentRow(); };
    commands.copyAllRows = [this] { copyAllRows(); };
    commands.paste = [this] { pasteCells(); };
    // Without a handler the action stays unset, and no such item is offered.
    if (pendingChanges_)
        commands.pendingChanges = [this] { runStep(pendingChanges_); };
    if (ClientDataSet* ds = activeDataSet()) {
        const bool editing = ds->state() != DataSetState::dsBrowse;
        // Typed text counts as undoable, since undoChange drops it before it turns to the dataset.
        commands.canUndo = ds->canUndo() || cellModified();
        commands.rowPending = editing || cellModified() ||
                              (ds->recNo() > 0 && ds->rowAt(ds->recNo() - 1).change != nullptr);
        commands.anyPending = editing || cellModified() || ds->changeCount() > 0;
        const Field* field = currentField();
        commands.canSetNull = field != nullptr && model_->rowCount() > 0 && field->canModify();
        commands.canEditWholeValue =
            field != nullptr && model_->rowCount() > 0 && hasWholeValue(field->def());
        commands.hasRows = model_->rowCount() > 0;
        commands.canPaste = ds->canModify();
    }
    if (export_) {
        commands.exportRows = [this] { runStep(export_); };
        commands.canExport = activeDataSet() != nullptr;
    }
    addChangeItems(*menu, commands);
    return menu;
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event) {
    // exec returns after the menu has closed, so the menu outlives the chosen action and is
    // deleted here rather than piling up under the grid.
    const std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(event->globalPos());
}

} // namespace lirko
