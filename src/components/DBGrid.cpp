/*
 * Keeps the current cell of a table view and the current record of a dataset on the same row. A
 * move by the user goes through currentChanged to the dataset; a move of the dataset comes back
 * through the model's onScrolled to followDataSet, and following_ marks the moves that must not be
 * sent back. Typed text stays in the cell editor until writeCell hands it to the model. Dataset
 * steps that may throw run inside handled, which shows the error.
 */
#include "components/DBGrid.h"

#include "components/Application.h"
#include "components/Confirm.h"
#include "components/DataSetModel.h"
#include "data/dataset/ClientDataSet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace lirko {

DBGrid::DBGrid(const QString& name, QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)) {
    setObjectName(name);
    setModel(model_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(false);
    // Rows keep one fixed height because visibleRows divides the viewport by the default section
    // size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    model_->onScrolled = [this] { followDataSet(); };
    model_->onFocusColumn = [this](int column) {
        setFocus(Qt::OtherFocusReason);
        // The row is already the dataset's own, so currentChanged must not treat this as a move by
        // the user.
        following_ = true;
        setCurrentIndex(model_->index(model_->currentRow(), column));
        following_ = false;
    };
    model_->onUpdateData = [this] { writeCell(); };
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource* dataSource) { model_->setDataSource(dataSource); }

DataSource* DBGrid::dataSource() const { return model_->dataSource(); }

void DBGrid::setTitleFont(const QFont& font) { horizontalHeader()->setFont(font); }

ClientDataSet* DBGrid::activeDataSet() const {
    return model_->active() ? model_->dataSet() : nullptr;
}

// Runs a dataset step and ends its exception here, so callers carry on after a failure without
// being told. The view is put back on the dataset's row before the message: if the user clicked
// row 7 and the move from row 4 was refused, the cell returns to row 4.
void DBGrid::handled(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        followDataSet();
        if (auto* app = Application::instance())
            app->handleException(error);
        setFocus(Qt::OtherFocusReason);
    }
}

void DBGrid::followDataSet() {
    // The view shows the dataset's current row, whichever control moved it.
    const int row = model_->currentRow();
    if (row < 0)
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // The column is kept where it still exists: column 5 in a model of 3 columns becomes 2. With
    // no columns the index is invalid and the next test returns.
    const QModelIndex target = model_->index(row, std::min(column, model_->columnCount() - 1));
    if (!target.isValid() || target == currentIndex())
        return;
    following_ = true;
    setCurrentIndex(target);
    scrollTo(target);
    following_ = false;
}

// Turns a move of the current cell into a relative move of the dataset: from dataset row 4 to
// clicked row 7 calls moveBy(3). A change of column alone gives 0 and leaves the dataset where it
// is.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    const int distance = current.row() - model_->currentRow();
    if (distance != 0)
        handled([ds, distance] { ds->moveBy(distance); });
    // The dataset may have stopped on another row than the one clicked, so the view is aligned
    // with it again.
    followDataSet();
}

// Lets the view open its editor, then remembers the widget in editor_, which the write, cancel and
// focus code depend on. When indexWidget has none for the cell, the visible line edit with the
// focus is taken instead.
bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && state() == QAbstractItemView::EditingState) {
        editor_ = indexWidget(index);
        if (editor_ == nullptr) {
            const auto editors = findChildren<QLineEdit*>();
            for (QLineEdit* e : editors) {
                if (e->isVisible() && e->hasFocus())
                    editor_ = e;
            }
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor_)) {
            // The first change of the cell asks the dataset to edit.
            connect(line, &QLineEdit::textEdited, this, [this] {
                // textEdited comes from typing and not from setText, so restoring a cell starts no
                // edit. Once the dataset has left dsBrowse, further keystrokes ask for nothing.
                if (ClientDataSet* ds = activeDataSet(); ds && ds->state() == DataSetState::dsBrowse)
                    handled([this] { model_->dataSource()->edit(); });
            });
        }
    }
    return opened;
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Forgotten before the base class releases the editor, so that focus handling during the close
    // does not reach for it.
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

bool DBGrid::cellModified() const {
    auto* line = qobject_cast<QLineEdit*>(editor_);
    return line != nullptr && line->isModified();
}

// Passes changed text to the current cell's field and does not post the row. Unchanged text
// returns early, so merely moving through cells starts no edit.
bool DBGrid::writeCell() {
    if (!cellModified())
        return true;
    auto* line = qobject_cast<QLineEdit*>(editor_);
    const QModelIndex index = currentIndex();
    model_->setData(index, line->text(), Qt::EditRole);
    // Reached only if setData did not throw, so a refused text still counts as changed. Clearing
    // the flag keeps a later move or focus loss from writing it twice.
    line->setModified(false);
    return true;
}

// Puts the model's editing text back into the open editor and leaves the dataset's state alone.
void DBGrid::cancelCell() {
    if (auto* line = qobject_cast<QLineEdit*>(editor_)) {
        line->setText(model_->data(currentIndex(), Qt::EditRole).toString());
        line->setModified(false);
        line->selectAll();
    }
}

// Both flags matter: text still in the cell editor has not reached the dataset, whose modified()
// knows nothing of it yet.
bool DBGrid::newRowUntouched() const {
    ClientDataSet* ds = activeDataSet();
    return ds != nullptr && ds->state() == DataSetState::dsInsert && !ds->modified() &&
           !cellModified();
}

bool DBGrid::newRowAtEnd() const {
    ClientDataSet* ds = activeDataSet();
    return ds != nullptr && ds->recNo() == ds->recordCount();
}

// Whole rows that fit the viewport: 205 pixels at 20 a row give 10. The minimum of 1 keeps Page Up
// and Page Down moving in a very low grid.
int DBGrid::visibleRows() const {
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

void DBGrid::moveRows(int distance) {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    handled([&] {
        // Written before the move, while the cell still belongs to the old record. A refused text
        // throws and skips moveBy.
        writeCell();
        ds->moveBy(distance);
    });
}

// Moving down past the last record appends a new one if the dataset can be modified. An untouched
// new row is not left behind: at the end the key does nothing, elsewhere the row is cancelled and
// no further move follows.
void DBGrid::moveDown() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    handled([&] {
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

// Leaving an untouched new row at the end cancels it in place of moving to the prior record. Other
// rows are written first and then left.
void DBGrid::moveUp() {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    handled([&] {
        if (newRowUntouched() && newRowAtEnd()) {
            ds->cancel();
            return;
        }
        writeCell();
        ds->prior();
    });
}

// Wraps at the row's ends. With 4 columns, a step of 1 from column 3 moves down and goes to column
// 0, and a step of -1 from column 0 moves up and goes to column 3.
void DBGrid::moveColumn(int step) {
    const int columns = model_->columnCount();
    if (columns == 0)
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const int next = column + step;
    if (next >= columns) {
        moveDown();
        // moveDown has already moved the dataset, so only the column is left to set; following_
        // keeps this from causing a second move.
        following_ = true;
        setCurrentIndex(model_->index(model_->currentRow(), 0));
        following_ = false;
    } else if (next < 0) {
        moveUp();
        following_ = true;
        setCurrentIndex(model_->index(model_->currentRow(), columns - 1));
        following_ = false;
    } else {
        following_ = true;
        setCurrentIndex(model_->index(model_->currentRow(), next));
        following_ = false;
    }
}

void DBGrid::deleteCurrent() {
    ClientDataSet* ds = activeDataSet();
    // Tested before the question, so nobody is asked about a record that cannot be deleted.
    if (ds == nullptr || ds->isEmpty() || !ds->canModify())
        return;
    if (confirm(window(), QStringLiteral("Delete record?")))
        handled([ds] { ds->deleteRecord(); });
}

// Gives the grid's keys their dataset meaning and leaves the others to QTableView. Without an
// active dataset the base class gets every key.
void DBGrid::keyPressEvent(QKeyEvent* event) {
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape works in two stages: changed cell text is restored first and the record keeps its
        // other edits; without such text the whole record edit is cancelled.
        if (cellModified()) {
            cancelCell();
        } else {
            handled([ds] { ds->cancel(); });
        }
        if (editor_ != nullptr)
            closePersistentEditor(currentIndex());
        setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an open editor writes and closes it; otherwise it opens one on the current
        // cell.
        if (state() == QAbstractItemView::EditingState) {
            handled([this] { writeCell(); });
            if (editor_ != nullptr)
                commitData(editor_), closeEditor(editor_, QAbstractItemDelegate::NoHint);
        } else {
            edit(currentIndex(), QAbstractItemView::EditKeyPressed, event);
        }
        return;
    case Qt::Key_Insert:
        if (ds->canModify())
            handled([ds] { ds->insert(); });
        return;
    case Qt::Key_Delete:
        // Plain Delete goes on to the base class; deleting a record takes Ctrl.
        if (ctrl) {
            deleteCurrent();
            return;
        }
        break;
    case Qt::Key_Down:
        if (ctrl)
            moveRows(rowAt(viewport()->height() - 1) - model_->currentRow());
        else
            moveDown();
        return;
    case Qt::Key_Up:
        // The distance to the topmost visible row: with row 5 at the top and row 9 current it is
        // -4.
        if (ctrl)
            moveRows(rowAt(0) - model_->currentRow());
        else
            moveUp();
        return;
    case Qt::Key_PageDown:
        moveRows(ctrl ? rowAt(viewport()->height() - 1) - model_->currentRow() : visibleRows());
        return;
    case Qt::Key_PageUp:
        moveRows(ctrl ? rowAt(0) - model_->currentRow() : -visibleRows());
        return;
    case Qt::Key_End:
        // Without Ctrl, End and Home keep the base class's behaviour.
        if (ctrl) {
            handled([ds] { ds->last(); });
            return;
        }
        break;
    case Qt::Key_Home:
        if (ctrl) {
            handled([ds] { ds->first(); });
            return;
        }
        break;
    case Qt::Key_Tab:
        moveColumn(1);
        return;
    case Qt::Key_Backtab:
        moveColumn(-1);
        return;
    default:
        break;
    }
    (void)shift;
    QTableView::keyPressEvent(event);
}

void DBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    // The cell editor taking the focus is not leaving the grid.
    if (editor_ != nullptr && (editor_->hasFocus() || isAncestorOf(QApplication::focusWidget())))
        return;
    ClientDataSet* ds = activeDataSet();
    if (ds == nullptr)
        return;
    handled([&] {
        // A new row nobody typed in is dropped when the focus leaves. Otherwise the cell text goes
        // into the field and the row stays unposted.
        if (newRowUntouched())
            ds->cancel();
        else
            writeCell();
    });
}

} // namespace lirko
