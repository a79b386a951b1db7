#pragma once

#include "components/DataCommands.h"
#include "components/DataControl.h"

#include <QClipboard>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <functional>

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
    // What the menu item "Export as CSV..." does; without one there is no item.
    void setExportHandler(std::function<void()> handler);
    // What the menu item "Resume changes..." does (enabled while the grid's rows hold pending
    // changes); without one there is no item.
    void setResumeHandler(std::function<void()> handler);
    // The context menu for the grid's state now; the caller owns it.
    QMenu* createContextMenu(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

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
    int currentColumn() const;    // the cell editor's, the current cell's, or the last one's
    bool opensWholeValue() const; // the current cell is one whose value a cell cannot show whole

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
    // What "Export as CSV..." runs: one command, shown only when there is one, whose error the
    // grid shows; not an event.
    std::function<void()> export_;
    std::function<void()> resume_;
};

} // namespace lirko
