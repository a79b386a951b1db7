// The grid's commands on changes and on the clipboard, and the menu that offers them.
#include "components/controls/CellClipboard.h"
#include "components/controls/ChangeMenu.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "components/progress/OpenProgress.h"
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

// The row count is asked first, so a grid without rows gives the commands no field, even where a
// column is still current.
Field* DBGrid::commandField() const {
    return model_->rowCount() > 0 ? currentField() : nullptr;
}

void DBGrid::copyCurrentCell() {
    const Field* field = currentField();
    if (field == nullptr || model_->rowCount() == 0)
        return;
    // The value is read once and both texts are made from it, so the editing and the carried form
    // handed to copyCell agree.
    const Value value = field->value();
    copyCell(cellText(field->def(), value, CellForm::Editing),
             cellText(field->def(), value, CellForm::Carried));
}

void DBGrid::copyCurrentRow() {
    ClientDataSet* ds = activeDataSet();
    if (ds != nullptr && model_->rowCount() > 0) {
        // Takes one row starting at the current record, with the line of field names; the second
        // text holds the same row in its carried form.
        copyRows(rowTexts(*ds, ds->recNo(), 1, true),
                 rowTexts(*ds, ds->recNo(), 1, true, CellForm::Carried));
    }
}

void DBGrid::copyAllRows() {
    ClientDataSet* ds = activeDataSet();
    if (ds != nullptr && model_->rowCount() > 0) {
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
    // With several cells selected the block goes to the selection's own paste, and the steps below
    // serve a single cell only.
    if (!selectedRange().single()) {
        pasteIntoSelection(block);
        return;
    }
    // Taken before the step, because the column can come from the open cell editor, which the step
    // closes.
    const int column = currentColumn();
    // A long paste shows its progress, with Cancel: the rows pasted so far stay.
    OpenProgress progress(window(), pastingRowsText());
    // The typed text is written first: if it is refused, the error ends the step with the editor
    // still open and nothing pasted.
    runStep([this, ds, column, &block, &progress] {
        writeCell();
        hideEditor();
        // Records count from 1, so a record number below that, as an empty dataset may give, still
        // starts the paste at row 1.
        pasteRows(*ds, std::max(1, ds->recNo()), column, block, &progress);
    });
}

bool DBGrid::refuseEditorPaste(QClipboard::Mode mode) {
    QLineEdit* line = cellEditor();
    const Field* field = currentField();
    if (line == nullptr || field == nullptr)
        return false;
    // The paste replaces the selection, or goes in at the cursor.
    QString text = line->text();
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    // Builds the text the paste would leave. With "cd" selected in "abcdef", pasting "XYZ" gives
    // "abXYZef": 7 characters, refused at a limit of 6 and let through at 7. Without a selection
    // the length is 0 and the text is inserted.
    text.replace(at, line->selectionLength(), QApplication::clipboard()->text(mode));
    if (text.size() <= line->maxLength())
        return false;
    // The conversion is run only for the error it may throw, which runStep shows. If the field
    // accepts the text after all, this returns false and the paste is not refused.
    return !runStep([field, &text] { (void)fieldValueFromText(field->def(), text); });
}

void DBGrid::undoChange() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    // Typed text uses up this call: the dataset's own undo is reached only by the next one.
    if (cellModified()) {
        dropCellText();
        // The edit that the typing started has nothing else in it.
        if (ds->state() == DataSetState::dsEdit && !ds->modified())
            runStep([ds] { ds->cancel(); });
        return;
    }
    // No typed text is left at this point, so closing the editor loses nothing before the row's
    // values change under it.
    hideEditor();
    runStep([ds] { ds->undo(); });
}

void DBGrid::setPendingChangesHandler(std::function<void()> handler) {
    commands_.setPendingChangesHandler(std::move(handler));
}

void DBGrid::setRefreshRowHandler(std::function<void()> handler) {
    commands_.setRefreshRowHandler(std::move(handler));
}

void DBGrid::addExportHandler(const QString& text, std::function<void()> handler) {
    exports_.emplace_back(text, std::move(handler));
}

void DBGrid::setImportHandler(std::function<void()> handler) {
    import_ = std::move(handler);
}

void DBGrid::setResumeHandler(std::function<void()> handler) {
    resume_ = std::move(handler);
}

// The actions run later, when an item is chosen, but the flags that enable them are worked out
// now, so a menu must be made afresh for each showing.
QMenu* DBGrid::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    ChangeCommands commands;
    commands_.addTo(commands);
    commands.undo = [this] { undoChange(); };
    commands.copyCell = [this] { copyCurrentCell(); };
    commands.copyRow = [this] { copyCurrentRow(); };
    commands.copyAllRows = [this] { copyAllRows(); };
    commands.paste = [this] { pasteCells(); };
    if (ClientDataSet* ds = activeDataSet()) {
        commands.canUndo = ds->canUndo() || cellModified();
        commands.hasRows = model_->rowCount() > 0;
        commands.canPaste = ds->canModify();
    }
    // Must follow the assignments above, since it replaces the single-cell actions with those for
    // the whole selection.
    if (!selectedRange().single()) {
        // On several cells the copy, the paste and NULL take them all.
        commands.copyCell = [this] { copyRange(false); };
        commands.setNull = [this] { setRangeNull(); };
        commands.canSetNull = commands.canPaste;
    }
    // Each action keeps its own copy of the handler, so it doesn't depend on the list's storage,
    // which moves as exports are added.
    for (const auto& [text, handler] : exports_)
        commands.exports.emplace_back(text, [this, run = handler] { runStep(run); });
    commands.canExport = activeDataSet() != nullptr;
    if (import_) {
        commands.importRows = [this] { runStep(import_); };
        commands.canImport = activeDataSet() != nullptr && activeDataSet()->canModify();
    }
    if (resume_) {
        commands.resumeChanges = [this] { runStep(resume_); };
        commands.canResume = activeDataSet() != nullptr && activeDataSet()->changeCount() > 0;
    }
    addChangeItems(*menu, commands);
    addRangeCommands(*menu);
    return menu;
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event) {
    // The menu has the grid as parent, yet is deleted as soon as exec returns; otherwise each
    // right-click would leave one more menu alive until the grid goes.
    const std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(event->globalPos());
}

} // namespace lirko
