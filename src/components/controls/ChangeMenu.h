#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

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
    std::function<void()> refreshRow;
    std::function<void()> editWholeValue;
    std::function<void()> copyCell;
    std::function<void()> copyRow;
    std::function<void()> copyAllRows;
    std::function<void()> paste;
    // "Import CSV...", then one item per export format ("Export as CSV...", ...), in order.
    std::function<void()> importRows;
    std::vector<std::pair<QString, std::function<void()>>> exports;
    std::function<void()> resumeChanges;
    bool canUndo = false;
    bool rowPending = false;
    bool anyPending = false;
    bool canSetNull = false;
    bool canEditWholeValue = false;
    bool hasRows = false;
    bool canPaste = false;
    bool canExport = false;
    bool canImport = false;
    bool canResume = false;
};

// Adds the items ("Undo", "Revert row", "Revert all...", "Edit whole value...", "Copy", "Copy
// row", "Copy all rows", "Paste", "Set to NULL", "Pending changes...", "Refresh row", "Import
// CSV...", the exports, "Resume changes...") to the menu; each runs its command when triggered.
void addChangeItems(QMenu& menu, const ChangeCommands& commands);

// The keys of the items: Ctrl+Z, Ctrl+Shift+N, Ctrl+Shift+U, Ctrl+Enter, Ctrl+C, Ctrl+V.
bool isUndoKey(const QKeyEvent* event);
bool isSetNullKey(const QKeyEvent* event);
bool isPendingChangesKey(const QKeyEvent* event);
bool isWholeValueKey(const QKeyEvent* event);
bool isCopyKey(const QKeyEvent* event);
bool isPasteKey(const QKeyEvent* event);

// The question before every pending change is thrown away.
QString revertAllQuestion();

} // namespace lirko
