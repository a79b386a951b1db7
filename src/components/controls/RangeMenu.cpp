/*
 * Fills a grid's menu from a RangeCommands and recognises the keys of those commands. The two
 * sides meet only in the key names: the menu shows a key as text, while the is...Key functions
 * test the event, so a changed key must be changed in both.
 */
#include "components/controls/RangeMenu.h"

#include "components/controls/MenuItem.h"

#include <QKeyEvent>
#include <QMenu>

namespace lirko {
namespace {

bool isKey(const QKeyEvent* event, int key, Qt::KeyboardModifiers wanted) {
    // The modifiers must match exactly, so Ctrl+Shift+D is not fill down. The keypad flag is left
    // out of the comparison, as it tells only where the key sits.
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == wanted;
}

} // namespace

void addRangeItems(QMenu& menu, const RangeCommands& c) {
    menu.addSeparator();
    addMenuItem(menu, QStringLiteral("Select all"), QStringLiteral("Ctrl+A"), c.selectAll,
                c.hasRows);
    addMenuItem(menu, QStringLiteral("Select rows"), QStringLiteral("Shift+Space"), c.selectRows,
                c.hasRows);
    addMenuItem(menu, QStringLiteral("Select columns"), QStringLiteral("Ctrl+Space"),
                c.selectColumns, c.hasRows);
    menu.addSeparator();
    addMenuItem(menu, QStringLiteral("Copy with names"), QStringLiteral("Ctrl+Shift+C"),
                c.copyWithNames, c.hasRows);
    // No key text is given, so the item shows its name alone.
    addMenuItem(menu, QStringLiteral("Copy as INSERT statements"), {}, c.copyAsInsert, c.hasRows);
    addMenuItem(menu, QStringLiteral("Copy as UPDATE statements"), {}, c.copyAsUpdate, c.hasRows);
    menu.addSeparator();
    // Filling down needs a second row to fill, so a selection within one row leaves the item
    // disabled.
    addMenuItem(menu, QStringLiteral("Fill down"), QStringLiteral("Ctrl+D"), c.fillDown,
                c.canModify && c.severalRows);
    addMenuItem(menu, QStringLiteral("Delete rows..."), QStringLiteral("Ctrl+Delete"), c.deleteRows,
                c.canModify && c.hasRows);
    // Depends on canPost alone, whatever the selection or canModify say.
    addMenuItem(menu, QStringLiteral("Post row"), QStringLiteral("Ctrl+S"), c.postRow, c.canPost);
}

bool isSelectAllKey(const QKeyEvent* event) {
    return isKey(event, Qt::Key_A, Qt::ControlModifier);
}

bool isSelectRowsKey(const QKeyEvent* event) {
    return isKey(event, Qt::Key_Space, Qt::ShiftModifier);
}

bool isSelectColumnsKey(const QKeyEvent* event) {
    return isKey(event, Qt::Key_Space, Qt::ControlModifier);
}

bool isCopyWithNamesKey(const QKeyEvent* event) {
    return isKey(event, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
}

bool isFillDownKey(const QKeyEvent* event) {
    return isKey(event, Qt::Key_D, Qt::ControlModifier);
}

bool isPostRowKey(const QKeyEvent* event) {
    return isKey(event, Qt::Key_S, Qt::ControlModifier);
}

} // namespace lirko
