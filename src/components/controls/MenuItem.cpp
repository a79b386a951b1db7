/*
 * Adds one action to a menu and connects it to its own copy of the command, which stays until the
 * action or menu is destroyed.
 */
#include "components/controls/MenuItem.h"

#include <QMenu>

namespace lirko {

void addMenuItem(QMenu& menu, const QString& text, const QString& keys,
                 const std::function<void()>& command, bool enabled) {
    if (!command)
        return;
    QAction* action = menu.addAction(keys.isEmpty() ? text : text + u'\t' + keys);
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, &menu, [command] { command(); });
}

} // namespace lirko
