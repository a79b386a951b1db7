#pragma once

#include "components/controls/DataCommands.h"
#include "components/controls/DataControl.h"
#include "data/dataset/CellRange.h"
#include "data/dataset/TextBlock.h"
#include "export/text/SqlText.h"

#include <QClipboard>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;
class QMenu;

namespace lirko {

class ClientDataSet;
class DataSetModel;
class DataSource;
class Field;

// The data-aware grid: shows the rows of its data source, follows and moves the current row,
// and edits cells of the current row in place. Every key of the grid is handled here, also
// while the cell editor has the focus; errors are shown and the focus comes back to the grid.
class DBGrid : public QTableView, public DataControl, private DataCommands::Control {
public:
    explicit DBGrid(const QString& name, QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const;
    DataSetModel* dataModel() const { return model_; }
    void setTitleFont(const QFont& font);

    // The open cell editor, or null.
    QLineEdit* cellEditor() const;
    // The cell editor is open and its text was changed since it was loaded.
    bool cellModified() const;

    bool showsField(const Field& field) const override;

    // Used by the cell editor.
    void editorCreated(QLineEdit* editor, const QModelIndex& index);
    // The cell editor lost the focus. Leaving the grid for another control of the window writes
    // the cell and closes the editor, or keeps it with the focus when the value is refused; a
    // changed cell keeps its editor when the focus moves inside the grid (its move writes the
    // cell) or to another window (a box).
    void cellEditorLeft(QLineEdit* editor, Qt::FocusReason reason);
    // Runs a grid key; false when the key is not one of the grid's (it then goes to the editor).
    bool gridKey(QKeyEvent* event);
    // A printable character the cell's field cannot take: beeps and returns true.
    bool dropInvalidChar(const QKeyEvent* event) const;
    // A paste into the cell editor that its length limit would cut: the field's own error is
    // shown, as for Ctrl+V without the editor, and true returned; nothing is pasted.
    bool refuseEditorPaste(QClipboard::Mode mode);

    // Ctrl+Z and "Undo": a changed cell counts as the latest change, its text goes first.
    void undoChange();
    // Ctrl+C (no cell editor open): the current cell's editing text, NULL as nothing; "Copy row"
    // and "Copy all rows": tab-separated text with a line of the field names first.
    void copyCurrentCell();
    void copyCurrentRow();
    void copyAllRows();
    // Ctrl+V (no cell editor open): the clipboard's cells from the current cell on, each row
    // posted as a change (pasteRows); a value that fails stops the paste and is shown.
    void pasteCells();
    // What Ctrl+Shift+U and the menu item "Pending changes..." do; without one there is no item.
    void setPendingChangesHandler(std::function<void()> handler);
    void setRefreshRowHandler(std::function<void()> handler);
    // An export's menu item ("Export as CSV...") and what it does, after those added before.
    void addExportHandler(const QString& text, std::function<void()> handler);
    // What the menu item "Import CSV..." does; without one there is no item. It is offered while
    // the rows can be changed.
    void setImportHandler(std::function<void()> handler);
    // What the menu item "Resume changes..." does (enabled while the grid's rows hold pending
    // changes); without one there is no item.
    void setResumeHandler(std::function<void()> handler);
    // The context menu for the grid's state now; the caller owns it.
    QMenu* createContextMenu(QWidget* parent);
    // Items of the window's own that the menu adds at its end, each time it is made.
    void addMenuExtension(std::function<void(QMenu&)> extension);

    // --- selected cells (DBGridRange.cpp). Shift with the arrows, Page Up and Page Down, and
    // Ctrl+Shift+Home/End widen the selection from its far corner; Shift+click and a drag select
    // as well; Shift+Space takes the selected rows whole, Ctrl+Space the columns, Ctrl+A all. The
    // cursor's cell is always the current one.
    // The selection's rectangle when it holds the current cell, else the current cell alone;
    // empty without rows.
    CellRange selectedRange() const;
    void selectRange(const CellRange& range); // the current cell stays
    void selectWholeRows();
    void selectWholeColumns();
    void selectAllCells();
    // The selected cells as tab-separated text, with a line of the field names when asked.
    void copyRange(bool withNames);
    // The selected cells as INSERT or UPDATE statements (snapshot::insertStatements); without a
    // table source there are no such items.
    void copyRangeAsSql(bool update);
    void setSqlTableSource(std::function<snapshot::SqlTable()> source);
    // Ctrl+D: the first selected row into the others; Ctrl+Shift+N on several cells: NULL into
    // each; Ctrl+V on several cells: one value into each, a block from the top-left cell on;
    // Ctrl+Delete on several rows: one question with their number, then they go. Each one undo
    // step; the selection stays.
    void fillDownRange();
    void setRangeNull();
    void pasteIntoSelection(const TextBlock& block);
    void deleteSelectedRows();
    // Ctrl+S: the pending row is posted (or left, when nothing changed); the cursor stays.
    void postRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    ClientDataSet* activeDataSet() const;
    // Runs a step of a key or move; an error is shown, the view follows the dataset again and
    // the focus returns to the grid. False when the step failed.
    bool runStep(const std::function<void()>& step);
    void followDataSet();
    void setColumn(int column);
    void focusField(const Field& field);
    void focusChanged(QWidget* old, QWidget* now);
    void cellEdited();
    void editingChanged();
    bool otherWindow(const QWidget* widget) const;

    // A changed cell's text into the field of the pending row (not posted), through the model's
    // setData; a refused text is thrown and stays in the cell.
    void writeCell();
    void restoreCell(QLineEdit* line); // the field's text again, unchanged
    void hideEditor();
    void escape();
    void enter();
    void moveRows(int distance);
    void moveDown();
    void moveUp();
    void moveColumn(int step);
    void insertRow();
    void deleteRow();
    bool newRowUntouched() const;
    bool newRowAtEnd() const;
    int visibleRows() const;
    int firstVisibleRow() const;
    int lastVisibleRow() const;
    bool within(const QWidget* widget) const;
    void dropCellText();
    Field* currentField() const;
    // An edit the user starts where nothing may change: says why, and true.
    bool refusesEdit();
    int currentColumn() const;    // the cell editor's, the current cell's, or the last one's
    bool opensWholeValue() const; // the current cell is one whose value a cell cannot show whole
    bool rangeKey(QKeyEvent* event);
    void extendSelection(const std::function<void()>& move);
    bool runRangeCommand(const std::function<void(ClientDataSet&, const CellRange&)>& command);
    void addRangeCommands(QMenu& menu);

    ClientDataSet* commandDataSet() const override { return activeDataSet(); }
    DataSource* commandSource() const override { return dataSource(); }
    Field* commandField() const override;
    bool textTyped() const override { return cellModified(); }
    void writeTyped() override { writeCell(); }
    void dropTyped() override { dropCellText(); }
    bool runCommand(const std::function<void()>& step) override { return runStep(step); }

    DataSetModel* model_;
    QPointer<QLineEdit> editor_;
    QPersistentModelIndex editIndex_;
    int lastColumn_ = 0;
    // The view is being moved to the dataset's row, not by the user: nothing is written or
    // moved for it.
    bool following_ = false;
    // The grid had the focus when its model began a reset, which takes the cell editor away:
    // the reset's end gives the focus back.
    bool focusKept_ = false;
    // A step of the grid's own is running: the dataset may tell of several moves in it (a post
    // that moves its row in the order, then the move asked for), and the view scrolls once, to
    // the row the step ends on, rather than to each in turn.
    bool stepping_ = false;
    bool scrollPending_ = false;
    // The context menu's "Revert row", "Revert all...", "Edit whole value..." (also Ctrl+Enter
    // and a double-click on a memo, binary or long text cell), "Set to NULL" (Ctrl+Shift+N) and
    // "Pending changes..." (Ctrl+Shift+U), on the current cell.
    DataCommands commands_;
    // What the exports and "Import CSV..." run: commands, shown only when there are some, whose
    // errors the grid shows; not events.
    std::vector<std::pair<QString, std::function<void()>>> exports_;
    std::function<void()> import_;
    std::function<snapshot::SqlTable()> sqlTable_;
    std::vector<std::function<void(QMenu&)>> menuExtensions_;
    // A Shift key widens the selection: the move keeps the selection for it to set.
    bool extending_ = false;
    std::function<void()> resume_;
};

} // namespace lirko
