#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class QMenu;

namespace lirko {

// What a data-aware control offers to take changes back and to look at them. An empty command
// leaves its item out; a false flag shows it disabled.
struct ChangeCommands {
    std::function<void()> undo;
    std::function<void()> revertRow;
    std::function<void()> revertAll;
    std::function<void()> setNull;
    std::function<void()> pendingChanges;
    bool canUndo = false;
    bool rowPending = false;
    bool anyPending = false;
    bool canSetNull = false;
};

// Adds the items ("Undo", "Revert row", "Revert all...", "Set to NULL", "Pending changes...")
// to the menu; each runs its command when triggered.
void addChangeItems(QMenu& menu, const ChangeCommands& commands);

// The keys of the items: Ctrl+Z, Ctrl+Shift+N, Ctrl+Shift+U.
bool isUndoKey(const QKeyEvent* event);
bool isSetNullKey(const QKeyEvent* event);
bool isPendingChangesKey(const QKeyEvent* event);

// The question before every pending change is thrown away.
QString revertAllQuestion();

} // namespace lirko
