#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace lirko {

// Adds a command to a context menu, its key shown beside its text; nothing when there is no
// command. The key is only shown: the control itself takes it, so the menu never competes for it.
void addMenuItem(QMenu& menu, const QString& text, const QString& keys,
                 const std::function<void()>& command, bool enabled);

} // namespace lirko
