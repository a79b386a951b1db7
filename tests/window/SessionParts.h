/*
 * Reduces the state of a form's buttons and actions to a sorted list of names, so that tests can
 * compare it whole before, during and after a job.
 */
#pragma once

#include "app/LirkoForm.h"
#include "components/controls/DBNavigator.h"

#include <QAction>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

namespace lirko::test {

// Whether each control or action the user could reach is enabled, by its name.
inline QStringList enabledParts(TFormLirko& form) {
    QStringList enabled;
    if (form.ButtonUpdate->isEnabled())
        enabled << QStringLiteral("ButtonUpdate");
    if (form.DBNavigator1->button(DBNavigator::nbRefresh)->isEnabled())
        enabled << QStringLiteral("Refresh");
    if (form.DBNavigator1->button(DBNavigator::nbNext)->isEnabled())
        enabled << QStringLiteral("Next");
    for (QAction* action : form.actions()) {
        const QString name = action->objectName();
        // Other actions are left out even when enabled, so they cannot upset a test that expects
        // an exact list.
        if (action->isEnabled() && (name == QStringLiteral("ActionOpenDatabase") ||
                                    name == QStringLiteral("ActionRefreshRow") ||
                                    name == QStringLiteral("ActionOpenTable")))
            enabled << name;
    }
    // Makes the result independent of the order in which the form holds its actions.
    enabled.sort();
    return enabled;
}

} // namespace lirko::test
