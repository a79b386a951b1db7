// The grid's selected cells and the commands on them: the selections by keys, the copies as text
// and as statements, one value or a block into the range, fill down, NULL, deleting rows.
#include "components/controls/CellClipboard.h"
#include "components/controls/ChangeMenu.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "components/controls/RangeMenu.h"
#include "components/dialogs/Confirm.h"
#include "components/progress/OpenProgress.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/RangeEdits.h"
#include "data/dataset/RowTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <climits>

namespace lirko {

// Reduces whatever is selected to one rectangle, which the range commands then act on. With
// several separate parts it is their bounding box: parts on rows 2 to 3 and on row 7 give rows 2
// to 7, the unselected rows between included. The result is empty without a current row or
// columns, and otherwise contains the current cell.
CellRange DBGrid::selectedRange() const {
    const int row = model_->currentRow();
    const int column = currentColumn();
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0)
        return {};
    const CellRange single{row, row, column, column};
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return single;
    // Inverted start values let the first part replace all four: with rows 3 to 5, min(INT_MAX, 3)
    // is 3 and max(-1, 5) is 5.
    CellRange range{INT_MAX, -1, INT_MAX, -1};
    for (const QItemSelectionRange& part : selection) {
        range.firstRow = std::min(range.firstRow, part.top());
        range.lastRow = std::max(range.lastRow, part.bottom());
        range.firstColumn = std::min(range.firstColumn, part.left());
        range.lastColumn = std::max(range.lastColumn, part.right());
    }
    // A selection elsewhere than the cursor's cell is not what the commands act on.
    return range.contains(row, column) ? range : single;
}

// Replaces the selection without moving the current cell. Ends outside the model are pulled in, so
// rows 8 to 12 of a ten-row grid become 8 to 9; an empty range leaves the selection as it was.
void DBGrid::selectRange(const CellRange& range) {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    if (range.empty() || rows == 0 || columns == 0)
        return;
    const QModelIndex first = model_->index(std::clamp(range.firstRow, 0, rows - 1),
                                            std::clamp(range.firstColumn, 0, columns - 1));
    const QModelIndex last = model_->index(std::clamp(range.lastRow, 0, rows - 1),
                                           std::clamp(range.lastColumn, 0, columns - 1));
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void DBGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // The current cell alone is no selection: it looks as it always did, with its own colours.
    const QItemSelection selection = selectionModel()->selection();
    // Clearing brings this method in once more, with an empty selection of size 0, so the nesting
    // stops there. For the commands nothing changes when the cursor's cell is cleared:
    // selectedRange() reports it for an empty selection too.
    if (selection.size() == 1 && selection[0].width() == 1 && selection[0].height() == 1)
        selectionModel()->clearSelection();
}

// Grows or shrinks the range by moving the cursor and spanning from the fixed corner to wherever
// it lands. With rows 2 to 5 selected and the cursor on 5, the anchor is 2, so a step down gives 2
// to 6. With the cursor on 2 the anchor is 5, and the same step gives 3 to 5.
void DBGrid::extendSelection(const std::function<void()>& move) {
    const CellRange before = selectedRange();
    if (before.empty())
        return;
    // The corner across from the cursor's cell stays where it is.
    const int row = model_->currentRow();
    const int column = currentColumn();
    const int anchorRow = row == before.firstRow ? before.lastRow : before.firstRow;
    const int anchorColumn = column == before.firstColumn ? before.lastColumn : before.firstColumn;
    extending_ = true;
    // Typed text goes into its row before the cursor leaves it. If writeCell() throws, the editor
    // is not hidden and the move does not happen.
    runStep([this, &move] {
        writeCell();
        hideEditor();
        move();
    });
    extending_ = false;
    // The position is read again instead of calculated, because the move may stop short or the
    // step may fail; the range then still ends at the cursor.
    selectRange(
        CellRange::spanning(anchorRow, anchorColumn, model_->currentRow(), currentColumn()));
}

void DBGrid::selectWholeRows() {
    const CellRange range = selectedRange();
    if (!range.empty())
        selectRange({range.firstRow, range.lastRow, 0, model_->columnCount() - 1});
}

void DBGrid::selectWholeColumns() {
    const CellRange range = selectedRange();
    if (!range.empty())
        selectRange({0, model_->rowCount() - 1, range.firstColumn, range.lastColumn});
}

// Only the rows are checked here. Without columns the range would end at column -1, but
// selectRange() returns early on a column count of zero.
void DBGrid::selectAllCells() {
    if (model_->rowCount() > 0)
        selectRange({0, model_->rowCount() - 1, 0, model_->columnCount() - 1});
}

void DBGrid::addMenuExtension(std::function<void(QMenu&)> extension) {
    menuExtensions_.push_back(std::move(extension));
}

// The function is kept and called at each SQL copy, so the table is described as it is at that
// time. Without one, copyRangeAsSql() does nothing and the menu gets no SQL commands.
void DBGrid::setSqlTableSource(std::function<snapshot::SqlTable()> source) {
    sqlTable_ = std::move(source);
}

void DBGrid::copyRange(bool withNames) {
    ClientDataSet* ds = activeDataSet();
    const CellRange range = selectedRange();
    if (ds == nullptr || range.empty())
        return;
    // The same cells are turned into text twice, in the default form and as CellForm::Carried, and
    // both go to copyRows() with the same choice about names.
    copyRows(rangeTexts(*ds, range, withNames),
             rangeTexts(*ds, range, withNames, CellForm::Carried));
}

void DBGrid::copyRangeAsSql(bool update) {
    ClientDataSet* ds = activeDataSet();
    const CellRange range = selectedRange();
    if (ds == nullptr || range.empty() || !sqlTable_)
        return;
    // The table is asked for inside the step, so its errors are handled like those of other steps.
    // The statements are complete before setText() runs, so a failure while building them leaves
    // the clipboard alone.
    runStep([this, ds, &range, update] {
        const snapshot::SqlTable table = sqlTable_();
        QApplication::clipboard()->setText(update ? snapshot::updateStatements(*ds, range, table)
                                                  : snapshot::insertStatements(*ds, range, table));
    });
}

// Shared frame of the commands that change a block. It returns false without running the command
// when there is no dataset, no range or no right to modify, and otherwise tells whether the step
// succeeded.
bool DBGrid::runRangeCommand(const std::function<void(ClientDataSet&, const CellRange&)>& command) {
    ClientDataSet* ds = activeDataSet();
    const CellRange range = selectedRange();
    if (ds == nullptr || range.empty() || !ds->canModify())
        return false;
    const bool done = runStep([this, ds, &range, &command] {
        // The typed text is written first, so that the command works on the row as the user sees
        // it; a fill down, for instance, can start from a value just typed.
        writeCell();
        hideEditor();
        command(*ds, range);
    });
    // The block is selected again after a failed step as well. The range was taken before the
    // step, so the command cannot change what gets selected here.
    selectRange(range);
    return done;
}

void DBGrid::fillDownRange() {
    runRangeCommand([](ClientDataSet& ds, const CellRange& range) { fillDown(ds, range); });
}

// A single cell takes the path of DataCommands, which drops typed text and edits through the data
// source; a larger range goes through setRangeCell() with no value.
void DBGrid::setRangeNull() {
    if (selectedRange().single()) {
        commands_.setNull();
        return;
    }
    runRangeCommand(
        [](ClientDataSet& ds, const CellRange& range) { setRangeCell(ds, range, std::nullopt); });
}

void DBGrid::pasteIntoSelection(const TextBlock& block) {
    // One value goes into every cell; a block fills from the range's top-left cell on.
    OpenProgress progress(window(), pastingRowsText());
    // The size of the block is tested before front() is used, so an empty block goes to
    // pasteIntoRange(). A 1 by 1 block on a range of 3 rows and 2 columns sets six cells.
    runRangeCommand([&block, &progress](ClientDataSet& ds, const CellRange& range) {
        if (block.size() == 1 && block.front().size() == 1)
            setRangeCell(ds, range, block.front().front());
        else
            pasteIntoRange(ds, range, block, &progress);
    });
}

// Handles two rows or more; addRangeCommands() sends a single row to deleteRow() instead.
void DBGrid::deleteSelectedRows() {
    ClientDataSet* ds = activeDataSet();
    const CellRange range = selectedRange();
    if (ds == nullptr || range.rows() < 2 || !ds->canModify())
        return;
    if (!confirm(window(), QStringLiteral("Delete all %1 selected records?").arg(range.rows())))
        return;
    runStep([this, ds, &range] {
        // Typed text is dropped, not written: the cursor's row lies in the range and is about to
        // be deleted, so a refused value must not stop the deletion.
        dropCellText();
        deleteRows(*ds, range);
    });
}

void DBGrid::postRow() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr || !ds->editing())
        return;
    runStep([this, ds] {
        // The cell has to be written before checkBrowseMode(), or the text still in the editor
        // would be missing from the row at that point.
        writeCell();
        hideEditor();
        ds->checkBrowseMode();
    });
}

// Returns true when the key was used here and false to leave it to the caller. The Shift movements
// are tried first, then the shortcuts.
bool DBGrid::rangeKey(QKeyEvent* event) {
    // In the cell editor the keys select and edit its text (Shift+arrows, Shift+Space typed
    // with a capital, Ctrl+A, Ctrl+D): only posting the row is the grid's there.
    if (cellEditor() != nullptr) {
        if (!isPostRowKey(event))
            return false;
        postRow();
        return true;
    }
    // Keypad arrows carry an extra modifier; without removing it they would fail the exact
    // comparisons below. Any other extra modifier, such as Alt, still makes those fail.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    ClientDataSet* ds = activeDataSet();
    if (mods == Qt::ShiftModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        const bool ctrl = mods & Qt::ControlModifier;
        const int last = model_->columnCount() - 1;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // With Ctrl held this leaves only the switch: the key is still offered to the shortcut
            // tests below.
            if (ctrl)
                break;
            // A page is the number of visible rows: with 20 of them, PageUp moves by -20.
            const int step = event->key() == Qt::Key_Up       ? -1
                             : event->key() == Qt::Key_Down   ? 1
                             : event->key() == Qt::Key_PageUp ? -visibleRows()
                                                              : visibleRows();
            extendSelection([ds, step] { ds->moveBy(step); });
            return true;
        }
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (ctrl)
                break;
            // At the first column Left gives -1, which is clamped back to 0, so the range stays
            // the same at the edge.
            const int next =
                std::clamp(currentColumn() + (event->key() == Qt::Key_Left ? -1 : 1), 0, last);
            extendSelection([this, next] { setColumn(next); });
            return true;
        }
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!ctrl)
                break;
            extendSelection(
                [ds, end = event->key() == Qt::Key_End] { end ? ds->last() : ds->first(); });
            return true;
        default:
            break;
        }
    }
    if (isSelectRowsKey(event)) {
        selectWholeRows();
        return true;
    }
    if (isSelectColumnsKey(event)) {
        selectWholeColumns();
        return true;
    }
    if (isSelectAllKey(event)) {
        selectAllCells();
        return true;
    }
    if (isCopyWithNamesKey(event)) {
        copyRange(true);
        return true;
    }
    if (isFillDownKey(event)) {
        fillDownRange();
        return true;
    }
    if (isPostRowKey(event)) {
        postRow();
        return true;
    }
    // On a single cell the NULL and delete keys are not taken here, and the method returns false
    // for them.
    const bool several = !selectedRange().single();
    if (several && isSetNullKey(event)) {
        setRangeNull();
        return true;
    }
    // Several cells within one row are not enough: the range must span at least two rows.
    if (several && event->key() == Qt::Key_Delete && mods == Qt::ControlModifier &&
        selectedRange().rows() > 1) {
        deleteSelectedRows();
        return true;
    }
    return false;
}

// The states are worked out now, while the menu is filled, but each action reads the selection
// again when it runs.
void DBGrid::addRangeCommands(QMenu& menu) {
    ClientDataSet* ds = activeDataSet();
    RangeCommands commands;
    commands.selectAll = [this] { selectAllCells(); };
    commands.selectRows = [this] { selectWholeRows(); };
    commands.selectColumns = [this] { selectWholeColumns(); };
    commands.copyWithNames = [this] { copyRange(true); };
    if (sqlTable_) {
        commands.copyAsInsert = [this] { copyRangeAsSql(false); };
        commands.copyAsUpdate = [this] { copyRangeAsSql(true); };
    }
    commands.fillDown = [this] { fillDownRange(); };
    commands.deleteRows = [this] {
        if (selectedRange().rows() > 1)
            deleteSelectedRows();
        else
            deleteRow();
    };
    commands.postRow = [this] { postRow(); };
    if (ds != nullptr) {
        const CellRange range = selectedRange();
        commands.hasRows = model_->rowCount() > 0;
        commands.canModify = ds->canModify();
        commands.severalRows = range.rows() > 1;
        commands.canPost = ds->editing() || cellModified();
    }
    // The extensions run after the grid's own items, in the order they were added.
    addRangeItems(menu, commands);
    for (const auto& extension : menuExtensions_)
        extension(menu);
}

} // namespace lirko
