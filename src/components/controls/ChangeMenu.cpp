/*
 * Builds the part of a context menu that acts on a control's data, and recognises the key presses
 * that go with some of its items. The caller fills a ChangeCommands with callbacks and flags, and
 * one pass turns it into items, group by group. The key tests keep no state and run nothing: the
 * control's key handler asks them and decides what to do. Key texts in the menu and key tests are
 * written separately, so a changed shortcut needs both.
 */
#include "components/controls/ChangeMenu.h"

#include "components/controls/MenuItem.h"

#include <QKeyEvent>
#include <QMenu>

namespace lirko {
namespace {

bool isCtrlKey(const QKeyEvent* event, int key, bool shift) {
    // Qt marks keys of the number pad with KeypadModifier; left in, it would make Ctrl+Enter there
    // fail the exact comparison below. Other extra modifiers do count: Ctrl+Shift+Z is not Ctrl+Z.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers wanted = shift ? Qt::ControlModifier | Qt::ShiftModifier
                                               : Qt::KeyboardModifiers(Qt::ControlModifier);
    return event->key() == key && mods == wanted;
}

} // namespace

void addChangeItems(QMenu& menu, const ChangeCommands& commands) {
    addMenuItem(menu, QStringLiteral("Undo"), QStringLiteral("Ctrl+Z"), commands.undo,
                commands.canUndo);
    addMenuItem(menu, QStringLiteral("Revert row"), {}, commands.revertRow, commands.rowPending);
    addMenuItem(menu, QStringLiteral("Revert all..."), {}, commands.revertAll, commands.anyPending);
    if (commands.editWholeValue) {
        menu.addSeparator();
        addMenuItem(menu, QStringLiteral("Edit whole value..."), QStringLiteral("Ctrl+Enter"),
                    commands.editWholeValue, commands.canEditWholeValue);
    }
    // One command of the four is enough for the separator; the group's other items depend on their
    // own commands.
    if (commands.copyCell || commands.copyRow || commands.copyAllRows || commands.paste) {
        menu.addSeparator();
        addMenuItem(menu, QStringLiteral("Copy"), QStringLiteral("Ctrl+C"), commands.copyCell,
                    commands.hasRows);
        addMenuItem(menu, QStringLiteral("Copy row"), {}, commands.copyRow, commands.hasRows);
        addMenuItem(menu, QStringLiteral("Copy all rows"), {}, commands.copyAllRows,
                    commands.hasRows);
        addMenuItem(menu, QStringLiteral("Paste"), QStringLiteral("Ctrl+V"), commands.paste,
                    commands.canPaste);
    }
    if (commands.setNull) {
        menu.addSeparator();
        addMenuItem(menu, QStringLiteral("Set to NULL"), QStringLiteral("Ctrl+Shift+N"),
                    commands.setNull, commands.canSetNull);
    }
    if (commands.pendingChanges) {
        menu.addSeparator();
        addMenuItem(menu, QStringLiteral("Pending changes..."), QStringLiteral("Ctrl+Shift+U"),
                    commands.pendingChanges, true);
    }
    // No separator of its own: the item joins whichever group came last.
    if (commands.refreshRow)
        addMenuItem(menu, QStringLiteral("Refresh row"), QStringLiteral("Ctrl+R"),
                    commands.refreshRow, commands.hasRows);
    if (commands.importRows || !commands.exports.empty())
        menu.addSeparator();
    addMenuItem(menu, QStringLiteral("Import CSV..."), {}, commands.importRows, commands.canImport);
    // The format's text comes from the caller, while one flag, canExport, serves all formats.
    for (const auto& [text, command] : commands.exports)
        addMenuItem(menu, text, {}, command, commands.canExport);
    if (commands.resumeChanges) {
        menu.addSeparator();
        addMenuItem(menu, QStringLiteral("Resume changes..."), {}, commands.resumeChanges,
                    commands.canResume);
    }
}

bool isUndoKey(const QKeyEvent* event) {
    return isCtrlKey(event, Qt::Key_Z, false);
}

bool isSetNullKey(const QKeyEvent* event) {
    return isCtrlKey(event, Qt::Key_N, true);
}

bool isPendingChangesKey(const QKeyEvent* event) {
    return isCtrlKey(event, Qt::Key_U, true);
}

bool isWholeValueKey(const QKeyEvent* event) {
    // Qt reports the main key as Key_Return and the number pad's as Key_Enter.
    return isCtrlKey(event, Qt::Key_Return, false) || isCtrlKey(event, Qt::Key_Enter, false);
}

bool isCopyKey(const QKeyEvent* event) {
    return isCtrlKey(event, Qt::Key_C, false);
}

bool isPasteKey(const QKeyEvent* event) {
    return isCtrlKey(event, Qt::Key_V, false);
}

QString revertAllQuestion() {
    return QStringLiteral("Throw away every pending change?");
}

} // namespace lirko
