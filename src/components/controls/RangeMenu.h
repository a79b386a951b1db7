#pragma once

#include <functional>

class QKeyEvent;
class QMenu;

namespace lirko {

// What a grid offers on its selected cells beside the commands on changes (ChangeMenu.h): the
// selections, the copies as text with names and as statements, fill down, deleting the selected
// rows and posting the row. An empty command leaves its item out; a false flag disables it.
struct RangeCommands {
    std::function<void()> selectAll;
    std::function<void()> selectRows;
    std::function<void()> selectColumns;
    std::function<void()> copyWithNames;
    std::function<void()> copyAsInsert;
    std::function<void()> copyAsUpdate;
    std::function<void()> fillDown;
    std::function<void()> deleteRows;
    std::function<void()> postRow;
    bool hasRows = false;
    bool canModify = false;
    bool severalRows = false; // the selection spans more than one row
    bool canPost = false;     // a row is being edited
};

// Adds the items ("Select all", "Select rows", "Select columns", "Copy with names", "Copy as
// INSERT statements", "Copy as UPDATE statements", "Fill down", "Delete rows...", "Post row"),
// each with its key.
void addRangeItems(QMenu& menu, const RangeCommands& commands);

// The keys of the selections and commands on them: Ctrl+A, Shift+Space (rows), Ctrl+Space
// (columns), Ctrl+Shift+C (copy with names), Ctrl+D (fill down), Ctrl+S (post the row).
bool isSelectAllKey(const QKeyEvent* event);
bool isSelectRowsKey(const QKeyEvent* event);
bool isSelectColumnsKey(const QKeyEvent* event);
bool isCopyWithNamesKey(const QKeyEvent* event);
bool isFillDownKey(const QKeyEvent* event);
bool isPostRowKey(const QKeyEvent* event);

} // namespace lirko
