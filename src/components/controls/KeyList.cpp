/*
 * Holds the list of keys as plain data and lays it out as text for reading. keyListText walks the
 * list twice, first to measure the widest left part and then to write the lines, so an entry added
 * to the table needs no other change to line up. Nothing here binds a key: an entry only describes
 * one, and has to be kept in step with the code that handles it.
 */
#include "components/controls/KeyList.h"

#include <algorithm>

namespace lirko {

// The reference stays good until the program ends, as the list is a static of this function. It is
// built on the first call, and later calls give the same list.
const std::vector<KeyUse>& keyList() {
    static const std::vector<KeyUse> keys = [] {
        // The places are named once, so that the entries of one place are spelled alike.
        const QString window = QStringLiteral("Window");
        const QString grid = QStringLiteral("Grid");
        const QString edit = QStringLiteral("Statement");
        // The entries are shown in this order, without sorting. The same keys may stand under two
        // places with different uses: Ctrl+Space completes a name in the statement but selects
        // columns in the grid, and Ctrl+PgUp turns the page outside the grid but goes to the first
        // visible row inside it.
        return std::vector<KeyUse>{
            {edit, QStringLiteral("Enter"), QStringLiteral("Run the statement (Hae)")},
            {edit, QStringLiteral("Ctrl+Space"), QStringLiteral("Complete a table or column name")},
            {edit, QStringLiteral("Up, Down"), QStringLiteral("Statements run before")},
            {window, QStringLiteral("Alt+H"), QStringLiteral("Run the statement (Hae)")},
            {window, QStringLiteral("Alt+U"), QStringLiteral("Write the changes (Update)")},
            {window, QStringLiteral("F6, Ctrl+L"),
             QStringLiteral("Focus to the statement, or back to the grid")},
            {window, QStringLiteral("Shift+F10, Menu"),
             QStringLiteral("The menu of what has the focus")},
            {window, QStringLiteral("Ctrl+PgUp, Ctrl+PgDn"),
             QStringLiteral("Previous, next page (outside the grid)")},
            {window, QStringLiteral("Ctrl+F"), QStringLiteral("Find in the grid")},
            {window, QStringLiteral("Ctrl+Shift+F"), QStringLiteral("Filter the grid's rows")},
            {window, QStringLiteral("F3, Shift+F3"), QStringLiteral("Next, previous match")},
            {window, QStringLiteral("Ctrl+Shift+O"),
             QStringLiteral("Sort by the current column (again: descending, then as read)")},
            {window, QStringLiteral("Ctrl+T"), QStringLiteral("Open a table")},
            {window, QStringLiteral("Ctrl+S"),
             QStringLiteral("Post the current row, staying on it")},
            {window, QStringLiteral("Ctrl+Shift+U"), QStringLiteral("Pending changes")},
            {window, QStringLiteral("F1"), QStringLiteral("This list of keys")},
            {grid, QStringLiteral("F2, a character"), QStringLiteral("Edit the cell")},
            {grid, QStringLiteral("Enter"),
             QStringLiteral("Write the cell; open or close its editor")},
            {grid, QStringLiteral("Escape"), QStringLiteral("Restore the cell, or cancel the row")},
            {grid, QStringLiteral("Insert"), QStringLiteral("Insert a row")},
            {grid, QStringLiteral("Ctrl+Delete"),
             QStringLiteral("Delete the row, or the selected rows after one question")},
            {grid, QStringLiteral("Up, Down, PgUp, PgDn"), QStringLiteral("Move between rows")},
            {grid, QStringLiteral("Ctrl+Up, Ctrl+Down"), QStringLiteral("First, last visible row")},
            {grid, QStringLiteral("Ctrl+PgUp, Ctrl+PgDn"),
             QStringLiteral("First, last visible row")},
            {grid, QStringLiteral("Ctrl+Home, Ctrl+End"), QStringLiteral("First, last row")},
            {grid, QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Next, previous cell")},
            {grid, QStringLiteral("Shift+arrows, Shift+PgUp/PgDn"),
             QStringLiteral("Widen the selection of cells")},
            {grid, QStringLiteral("Ctrl+Shift+Home/End"),
             QStringLiteral("Widen the selection to the first, last row")},
            {grid, QStringLiteral("Shift+Space"), QStringLiteral("Select the rows")},
            {grid, QStringLiteral("Ctrl+Space"), QStringLiteral("Select the columns")},
            {grid, QStringLiteral("Ctrl+A"), QStringLiteral("Select all cells")},
            {grid, QStringLiteral("Ctrl+C"), QStringLiteral("Copy the cells")},
            {grid, QStringLiteral("Ctrl+Shift+C"), QStringLiteral("Copy the cells with names")},
            {grid, QStringLiteral("Ctrl+V"),
             QStringLiteral("Paste; one value goes into every selected cell")},
            {grid, QStringLiteral("Ctrl+D"), QStringLiteral("Fill down")},
            {grid, QStringLiteral("Ctrl+Shift+N"), QStringLiteral("Set to NULL")},
            {grid, QStringLiteral("Ctrl+Z"), QStringLiteral("Undo")},
            {grid, QStringLiteral("Ctrl+Enter"), QStringLiteral("Edit the whole value")},
        };
    }();
    return keys;
}

QString keyListText() {
    // The 2 is the length of ": " between place and keys, and must match the head built below. The
    // widest entry is "Grid: Shift+arrows, Shift+PgUp/PgDn", 4 + 2 + 29 = 35 characters.
    qsizetype width = 0;
    for (const KeyUse& key : keyList())
        width = std::max(width, key.where.size() + 2 + key.keys.size());
    QString text;
    for (const KeyUse& key : keyList()) {
        const QString head = key.where + QStringLiteral(": ") + key.keys;
        // Two more spaces part the widest head from its description, so with a width of 35 each
        // description starts after 37 characters: "Window: F1" has 10 and gets 27 spaces. The
        // columns line up only in a font of fixed pitch. The last line ends with a line feed too.
        text += head.leftJustified(width + 2) + key.does + u'\n';
    }
    return text;
}

} // namespace lirko
