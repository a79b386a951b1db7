#include "components/controls/RangeMenu.h"

#include <QKeyEvent>
#include <QMenu>

namespace lirko {
namespace {

void addItem(QMenu& menu, const QString& text, const QString& keys,
             const std::function<void()>& command, bool enabled) {
    if (!command)
        return;
    // The key is only shown: the grid takes it itself.
    QAction* action = menu.addAction(keys.isEmpty() ? text : text + u'\t' + keys);
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, &menu, [command] { command(); });
}

bool isKey(const QKeyEvent* event, int key, Qt::KeyboardModifiers wanted) {
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == wanted;
}

} // namespace

void addRangeItems(QMenu& menu, const RangeCommands& c) {
    menu.addSeparator();
    addItem(menu, QStringLiteral("Select all"), QStringLiteral("Ctrl+A"), c.selectAll, c.hasRows);
    addItem(menu, QStringLiteral("Select rows"), QStringLiteral("Shift+Space"), c.selectRows,
            c.hasRows);
    addItem(menu, QStringLiteral("Select columns"), QStringLiteral("Ctrl+Space"), c.selectColumns,
            c.hasRows);
    menu.addSeparator();
    addItem(menu, QStringLiteral("Copy with names"), QStringLiteral("Ctrl+Shift+C"),
            c.copyWithNames, c.hasRows);
    addItem(menu, QStringLiteral("Copy as INSERT statements"), {}, c.copyAsInsert, c.hasRows);
    addItem(menu, QStringLiteral("Copy as UPDATE statements"), {}, c.copyAsUpdate, c.hasRows);
    menu.addSeparator();
    addItem(menu, QStringLiteral("Fill down"), QStringLiteral("Ctrl+D"), c.fillDown,
            c.canModify && c.severalRows);
    addItem(menu, QStringLiteral("Delete rows..."), QStringLiteral("Ctrl+Delete"), c.deleteRows,
            c.canModify && c.hasRows);
    addItem(menu, QStringLiteral("Post row"), QStringLiteral("Ctrl+S"), c.postRow, c.canPost);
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
