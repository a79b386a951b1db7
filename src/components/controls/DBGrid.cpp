#include "components/controls/DBGrid.h"

#include "components/application/Application.h"
#include "components/controls/ChangeMenu.h"
#include "components/controls/DataSetModel.h"
#include "components/controls/EditRefusal.h"
#include "components/controls/GridCellDelegate.h"
#include "components/controls/PrintableKey.h"
#include "components/dialogs/Confirm.h"
#include "components/dialogs/ValueEditorDialog.h"
#include "data/dataset/ClientDataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace lirko {

DBGrid::DBGrid(const QString& name, QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)), commands_(*this, *this) {
    setObjectName(name);
    setModel(model_);
    setItemDelegate(new GridCellDelegate(*this));
    // One rectangle of cells; a press on the row indicator selects the row.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A press on a column title would select the column and make its top cell current: titles
    // sort, and the current row stays the one the user chose (Ctrl+Space selects columns).
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    // Tab and Shift+Tab move between the cells (and rows), not out of the grid.
    setTabKeyNavigation(true);
    // Fixed row heights: the view never asks the rows for their size, so a million rows cost
    // no more than ten.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(model_, &DataSetModel::scrolled, this, [this] { followDataSet(); });
    connect(model_, &DataSetModel::focusFieldRequested, this,
            [this](const Field& field) { focusField(field); });
    connect(model_, &DataSetModel::editingChanged, this, [this] { editingChanged(); });
    model_->setBeforePost([this] { writeCell(); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
    // Rows that come or go reset the model, which takes the cell editor away: the keys the user
    // types next still belong to the grid, not to whatever control the focus would fall to.
    // The grid itself takes the focus from the cell editor first: an editor that goes with the
    // focus would pass it on as Tab does, to the next cell.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        focusKept_ = within(QApplication::focusWidget());
        if (focusKept_ && QApplication::focusWidget() != this)
            setFocus(Qt::OtherFocusReason);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (std::exchange(focusKept_, false) && !within(QApplication::focusWidget()) &&
            isVisible() && isEnabled())
            setFocus(Qt::OtherFocusReason);
    });
}

DBGrid::~DBGrid() {
    // The widget's own destructor still moves the focus away, after this part of the grid is
    // gone: the grid must not hear of it.
    if (qApp)
        QObject::disconnect(qApp, nullptr, this, nullptr);
}

void DBGrid::setDataSource(DataSource* dataSource) {
    model_->setDataSource(dataSource);
}

DataSource* DBGrid::dataSource() const {
    return model_->dataSource();
}

void DBGrid::setTitleFont(const QFont& font) {
    horizontalHeader()->setFont(font);
}

ClientDataSet* DBGrid::activeDataSet() const {
    return model_->active() ? model_->dataSet() : nullptr;
}

bool DBGrid::showsField(const Field& field) const {
    return activeDataSet() == &field.dataSet();
}

QLineEdit* DBGrid::cellEditor() const {
    if (editor_ == nullptr || editor_->isHidden() || state() != QAbstractItemView::EditingState)
        return nullptr;
    return editor_.data();
}

bool DBGrid::cellModified() const {
    const QLineEdit* line = cellEditor();
    return line != nullptr && line->isModified();
}

bool DBGrid::within(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

bool DBGrid::otherWindow(const QWidget* widget) const {
    return widget != nullptr && widget->window() != window();
}

bool DBGrid::runStep(const std::function<void()>& step) {
    const bool outer = !stepping_;
    const bool autoScrolls = hasAutoScroll();
    const auto scrollOnce = qScopeGuard([this, outer, autoScrolls] {
        if (!outer)
            return;
        stepping_ = false;
        setAutoScroll(autoScrolls);
        if (scrollPending_) {
            scrollPending_ = false;
            scrollTo(currentIndex());
        }
    });
    if (outer) {
        stepping_ = true;
        setAutoScroll(false);
    }
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        showException(error);
        if (QLineEdit* line = cellEditor()) {
            line->setFocus(Qt::OtherFocusReason);
            line->selectAll();
        } else {
            setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
}

void DBGrid::followDataSet() {
    // The view shows the dataset's current row, whichever control moved it.
    const int row = model_->currentRow();
    const int columns = model_->columnCount();
    if (row < 0 || columns == 0)
        return;
    const QModelIndex target = model_->index(row, std::clamp(lastColumn_, 0, columns - 1));
    if (target != currentIndex()) {
        // A move of the cursor from elsewhere ends a selection; a widening keeps it for the
        // widening to set.
        following_ = true;
        selectionModel()->setCurrentIndex(target, extending_ ? QItemSelectionModel::NoUpdate
                                                             : QItemSelectionModel::ClearAndSelect);
        following_ = false;
    }
    if (stepping_)
        scrollPending_ = true;
    else
        scrollTo(target);
}

void DBGrid::setColumn(int column) {
    lastColumn_ = column;
    followDataSet();
}

void DBGrid::focusField(const Field& field) {
    if (!isVisible() || !isEnabled())
        return;
    // Another control that shows the field and has the focus keeps it; an edit of just that
    // field goes first.
    if (!within(QApplication::focusWidget()) &&
        (focusShowsField(field) || windowHasEditFor(window(), field)))
        return;
    setFocus(Qt::OtherFocusReason);
    setColumn(field.index());
}

void DBGrid::editorCreated(QLineEdit* editor, const QModelIndex& index) {
    editor_ = editor;
    editIndex_ = index;
    if (ClientDataSet* ds = activeDataSet()) {
        const Field& field = ds->field(index.column());
        if (isStringType(field.dataType()) && field.size() > 0)
            editor->setMaxLength(field.size());
    }
    connect(editor, &QLineEdit::textEdited, this, [this] { cellEdited(); });
}

void DBGrid::cellEdited() {
    // The first change of the cell asks the dataset to edit (AutoEdit).
    ClientDataSet* ds = activeDataSet();
    QLineEdit* line = cellEditor();
    if (ds == nullptr || line == nullptr || ds->state() != DataSetState::dsBrowse)
        return;
    runStep([this] { model_->dataSource()->edit(); });
    if (ds->state() == DataSetState::dsBrowse && (line = cellEditor()) != nullptr) {
        // The row cannot be changed: the cell shows its value again.
        restoreCell(line);
    }
}

void DBGrid::restoreCell(QLineEdit* line) {
    line->setModified(false);
    itemDelegate()->setEditorData(line, editIndex_);
}

void DBGrid::editingChanged() {
    // The row's edit ended while the cell still held changed text: a post writes the cell
    // first, so this was a cancel made elsewhere (the navigator bar). As after Escape, the
    // cell shows the field's value again and closes; its text must not come back later as a
    // change.
    ClientDataSet* ds = activeDataSet();
    QLineEdit* line = cellEditor();
    if (ds == nullptr || line == nullptr || !line->isModified() || ds->editing())
        return;
    dropCellText();
}

void DBGrid::writeCell() {
    QLineEdit* line = cellEditor();
    if (line == nullptr || !line->isModified())
        return;
    // Qt's editing path: the delegate's setModelData gives the text to the model's setData. A
    // text it took is no longer changed; one it refused stays, and so does the error.
    commitData(line);
    if (const std::exception_ptr refused = model_->takeError(); refused && line->isModified())
        std::rethrow_exception(refused);
}

bool DBGrid::dropInvalidChar(const QKeyEvent* event) const {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr || !isPrintable(event))
        return false;
    const int column = cellEditor() != nullptr ? editIndex_.column() : currentIndex().column();
    if (column < 0 || column >= ds->fieldCount() ||
        ds->field(column).isValidChar(event->text().front()))
        return false;
    QApplication::beep();
    return true;
}

void DBGrid::cellEditorLeft(QLineEdit* editor, Qt::FocusReason reason) {
    if (editor != cellEditor())
        return;
    QWidget* now = QApplication::focusWidget();
    // A popup (the editor's own menu) leaves the focus where it was: the editor stays open.
    if (now == editor || reason == Qt::PopupFocusReason)
        return;
    if (now != nullptr && !within(now) && !otherWindow(now)) {
        // Another control of the window: the cell is written; a refused value keeps its editor,
        // where the error put the focus back.
        if (!runStep([this] { writeCell(); }))
            return;
    } else if (editor->isModified()) {
        // A move inside the grid writes the cell itself (a refused value then keeps the row), and
        // a window that loses the focus keeps the editor, also to a box such as the error box of
        // that very write.
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    hideEditor();
    // As Qt's delegates do: the window left while editing has the grid's focus when it is back.
    if (reason == Qt::ActiveWindowFocusReason)
        setFocus(Qt::OtherFocusReason);
}

void DBGrid::hideEditor() {
    if (QLineEdit* line = cellEditor())
        closeEditor(line, QAbstractItemDelegate::NoHint);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (following_) {
        QTableView::currentChanged(current, previous);
        return;
    }
    // A click elsewhere: the changed cell is written first; when that fails the grid stays.
    if (cellModified() && !runStep([this] { writeCell(); })) {
        following_ = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        following_ = false;
        return;
    }
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        lastColumn_ = current.column();
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr || !current.isValid())
        return;
    // The clicked row becomes current, also when completing the pending row re-places it.
    if (current.row() != model_->currentRow())
        runStep([ds, recNo = current.row() + 1] { ds->setRecNo(recNo); });
    followDataSet();
}

bool DBGrid::newRowUntouched() const {
    ClientDataSet* ds = activeDataSet();
    return ds != nullptr && ds->state() == DataSetState::dsInsert && !ds->modified() &&
           !cellModified();
}

bool DBGrid::newRowAtEnd() const {
    ClientDataSet* ds = activeDataSet();
    return ds != nullptr && ds->recNo() == ds->recordCount();
}

int DBGrid::visibleRows() const {
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

int DBGrid::firstVisibleRow() const {
    return std::max(0, rowAt(0));
}

int DBGrid::lastVisibleRow() const {
    return std::max(0, std::min(firstVisibleRow() + visibleRows() - 1, model_->rowCount() - 1));
}

void DBGrid::escape() {
    ClientDataSet* ds = activeDataSet();
    if (QLineEdit* line = cellEditor(); line != nullptr && line->isModified()) {
        restoreCell(line);
    } else {
        runStep([ds] { ds->cancel(); });
    }
    hideEditor();
}

void DBGrid::enter() {
    if (cellEditor() != nullptr) {
        if (runStep([this] { writeCell(); }))
            hideEditor();
        return;
    }
    if (currentIndex().isValid() && !refusesEdit())
        edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
}

bool DBGrid::refusesEdit() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr || cellEditor() != nullptr)
        return false;
    const Field* field = currentField();
    const QString reason = field != nullptr ? editRefusal(*field) : editRefusal(*ds);
    if (reason.isEmpty())
        return false;
    showEditRefusal(viewport(), visualRect(currentIndex()), reason);
    return true;
}

void DBGrid::moveRows(int distance) {
    ClientDataSet* ds = activeDataSet();
    runStep([this, ds, distance] {
        writeCell();
        ds->moveBy(distance);
    });
}

void DBGrid::moveDown() {
    ClientDataSet* ds = activeDataSet();
    runStep([this, ds] {
        if (newRowUntouched()) {
            if (!newRowAtEnd())
                ds->cancel();
            return;
        }
        writeCell();
        ds->next();
        if (ds->eof() && ds->canModify())
            ds->append();
    });
}

void DBGrid::moveUp() {
    ClientDataSet* ds = activeDataSet();
    runStep([this, ds] {
        if (newRowUntouched() && newRowAtEnd()) {
            ds->cancel();
            return;
        }
        writeCell();
        ds->prior();
    });
}

void DBGrid::moveColumn(int step) {
    ClientDataSet* ds = activeDataSet();
    const int columns = model_->columnCount();
    if (columns == 0)
        return;
    const bool editing = cellEditor() != nullptr;
    const int next = std::clamp(lastColumn_, 0, columns - 1) + step;
    if (next >= 0 && next < columns) {
        if (!runStep([this] { writeCell(); }))
            return;
        hideEditor();
        setColumn(next);
        if (editing && currentIndex().isValid())
            edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
        return;
    }
    // Past the last column on to the next row (as Down), before the first onto the previous
    // row (as Up); the column changes only when the row did.
    const auto where = [ds] { return std::tuple(ds->recNo(), ds->recordCount(), ds->state()); };
    const auto before = where();
    if (next >= columns)
        moveDown();
    else
        moveUp();
    if (where() != before)
        setColumn(next >= columns ? 0 : columns - 1);
}

void DBGrid::insertRow() {
    ClientDataSet* ds = activeDataSet();
    if (!ds->canModify())
        return;
    runStep([this, ds] {
        writeCell();
        ds->insert();
    });
}

void DBGrid::deleteRow() {
    ClientDataSet* ds = activeDataSet();
    if (ds->isEmpty() || !ds->canModify())
        return;
    if (confirmDeleteRecord(window()))
        runStep([ds] { ds->deleteRecord(); });
}

void DBGrid::dropCellText() {
    if (QLineEdit* line = cellEditor()) {
        restoreCell(line);
        hideEditor();
    }
}

Field* DBGrid::currentField() const {
    ClientDataSet* ds = activeDataSet();
    const int column = cellEditor() != nullptr ? editIndex_.column() : currentIndex().column();
    if (ds == nullptr || column < 0 || column >= ds->fieldCount())
        return nullptr;
    return &ds->field(column);
}

int DBGrid::currentColumn() const {
    if (cellEditor() != nullptr)
        return editIndex_.column();
    if (currentIndex().isValid())
        return currentIndex().column();
    return std::clamp(lastColumn_, 0, std::max(0, model_->columnCount() - 1));
}

bool DBGrid::opensWholeValue() const {
    const Field* field = currentField();
    return field != nullptr && model_->rowCount() > 0 && editsWholeValue(field->def());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press before it made the cell current; a cell too small for its value opens it whole
    // instead of the cell editor.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index == currentIndex() && opensWholeValue()) {
        commands_.editWholeValue();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool DBGrid::gridKey(QKeyEvent* event) {
    if (activeDataSet() == nullptr)
        return false;
    if (rangeKey(event))
        return true;
    if (commands_.runKey(event))
        return true;
    // On any other cell Ctrl+Enter stays Enter.
    if (isWholeValueKey(event) && opensWholeValue()) {
        commands_.editWholeValue();
        return true;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return true;
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier)
            return false;
        insertRow();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        deleteRow();
        return true;
    case Qt::Key_Down:
        if (ctrl)
            moveRows(lastVisibleRow() - model_->currentRow());
        else
            moveDown();
        return true;
    case Qt::Key_Up:
        if (ctrl)
            moveRows(firstVisibleRow() - model_->currentRow());
        else
            moveUp();
        return true;
    case Qt::Key_PageDown:
        moveRows(ctrl ? lastVisibleRow() - model_->currentRow() : visibleRows());
        return true;
    case Qt::Key_PageUp:
        moveRows(ctrl ? firstVisibleRow() - model_->currentRow() : -visibleRows());
        return true;
    case Qt::Key_End:
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        runStep([this, ds = activeDataSet(), last = event->key() == Qt::Key_End] {
            writeCell();
            last ? ds->last() : ds->first();
        });
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ctrl)
            return false;
        moveColumn(event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1);
        return true;
    default:
        return false;
    }
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    if (gridKey(event))
        return;
    // With the cell editor open, Ctrl+Z is the editor's own undo of its text.
    if (isUndoKey(event) && activeDataSet() != nullptr && cellEditor() == nullptr) {
        undoChange();
        return;
    }
    // Likewise Ctrl+C and Ctrl+V copy and paste the editor's text while it is open.
    if (isCopyKey(event) && activeDataSet() != nullptr && cellEditor() == nullptr) {
        if (selectedRange().single())
            copyCurrentCell();
        else
            copyRange(false);
        return;
    }
    if (isPasteKey(event) && activeDataSet() != nullptr && cellEditor() == nullptr) {
        pasteCells();
        return;
    }
    ClientDataSet* ds = activeDataSet();
    if (ds != nullptr && (isPrintable(event) || event->key() == Qt::Key_Backspace)) {
        if (refusesEdit())
            return;
        if (dropInvalidChar(event))
            return;
        // Typing into a grid without rows starts a new row, as an edit does.
        if (model_->rowCount() == 0 &&
            (!ds->canModify() || !runStep([this] { model_->dataSource()->edit(); })))
            return;
        // Backspace opens the cell editor and goes into it, as a character does.
        if (event->key() == Qt::Key_Backspace && currentIndex().isValid() &&
            cellEditor() == nullptr) {
            edit(currentIndex(), QAbstractItemView::AnyKeyPressed, event);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::focusChanged(QWidget* old, QWidget* /*now*/) {
    // Leaving the grid (dgCancelOnExit): an untouched new row goes, else a changed cell is
    // written into the pending row, which is not posted. A box or another window taking the
    // focus (the confirmation of a delete) is not leaving the grid.
    QWidget* now = QApplication::focusWidget();
    if (!within(old) || within(now) || now == nullptr || otherWindow(now))
        return;
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    runStep([this, ds] {
        if (newRowUntouched())
            ds->cancel();
        else
            writeCell();
    });
}

} // namespace lirko
