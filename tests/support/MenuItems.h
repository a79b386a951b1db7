#pragma once

#include <QAction>
#include <QMenu>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace lirko::test {

// Triggers the menu item with the caption (the text before its key); false when the item is
// disabled, a failure when there is none. The menu is deleted.
inline bool triggerItem(QMenu* menu, const QString& caption) {
    const std::unique_ptr<QMenu> owned(menu);
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != caption)
            continue;
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    return false;
}

} // namespace lirko::test
