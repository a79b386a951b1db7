#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace lirko {

class ClientDataSet;
class DataSource;
class Field;
struct ChangeCommands;

// The commands a data-aware control (a grid, an edit) offers on its data through its menu and
// its keys: revert the row, revert every change, set the field to NULL, open the whole value,
// list the pending changes. When each is enabled and what it does is the same for every control;
// the control tells where it stands and how it holds what was typed into it.
class DataCommands {
public:
    // What a control gives its commands.
    class Control {
    public:
        virtual ~Control() = default;
        // The dataset the commands act on: null while none is open.
        virtual ClientDataSet* commandDataSet() const = 0;
        // The data source a change asks to edit through (AutoEdit).
        virtual DataSource* commandSource() const = 0;
        // The field of the current cell or of the edit: null when there is none (a grid without
        // rows, an edit bound to nothing).
        virtual Field* commandField() const = 0;
        // Text typed into the control and not yet written into its field.
        virtual bool textTyped() const = 0;
        // Writes that text into the pending row (not posted); throws when the field refuses it.
        virtual void writeTyped() = 0;
        // Throws that text away: the control shows the field's value again.
        virtual void dropTyped() = 0;
        // Runs a step; an error is shown as the control shows its errors. False when it failed.
        virtual bool runCommand(const std::function<void()>& step) = 0;
        // Whether the control sets this field to NULL (the field can be modified as well).
        virtual bool clears(const Field& /*field*/) const { return true; }
    };

    DataCommands(QWidget& widget, Control& control);

    // What "Pending changes..." and Ctrl+Shift+U run; without one there is neither. A single
    // command, not an event: the menu offers it only when there is one, and its error is shown
    // by the control.
    void setPendingChangesHandler(std::function<void()> handler);
    // What "Refresh row" runs (the window reads the row again); without one there is none.
    void setRefreshRowHandler(std::function<void()> handler) { refreshRow_ = std::move(handler); }

    // The current row, or any row, has a change not applied (typed text included).
    bool rowPending() const;
    bool anyPending() const;
    bool canSetNull() const;
    // The field's whole value can be opened: it has one the editor shows, and there is a row.
    bool canEditWholeValue() const;

    // Each takes typed text as the latest change: the reverts and NULL drop it first, the whole
    // value writes it first (a refused text stays, and the editor does not open).
    void revertRow();
    void revertAll(); // asks first
    // The field becomes NULL through the edit path of typing (AutoEdit, not posted).
    void setNull();
    // Opens the whole-value editor on the field (window-modal).
    void editWholeValue();

    // Ctrl+Shift+N (set NULL) and Ctrl+Shift+U (pending changes, when there is a handler): run,
    // and true; false for every other key.
    bool runKey(const QKeyEvent* event);
    // These commands and their states into a menu's list.
    void addTo(ChangeCommands& commands);

private:
    QWidget& widget_;
    Control& control_;
    std::function<void()> pendingChanges_;
    std::function<void()> refreshRow_;
};

} // namespace lirko
