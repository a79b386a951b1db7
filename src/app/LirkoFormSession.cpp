// The window follows the connection's session: while a job runs, every action that would touch
// the rows or the connection is disabled, and what comes without an action asks jobRuns().
#include "app/LirkoForm.h"
#include "components/controls/DBNavigator.h"
#include "components/progress/ApplyProgress.h"
#include "components/progress/OpenProgress.h"
#include "data/sql/ConnectionSession.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

namespace lirko {

bool TFormLirko::jobRuns() const {
    return session().busy();
}

void TFormLirko::followSession() {
    ConnectionSession& jobs = session();
    // The job's progress window steps with it; its Cancel (or a termination signal) cancels
    // the job.
    QObject::connect(&jobs, &ConnectionSession::progress, this,
                     [this](SessionJob job, qint64 rows) {
                         ProgressSink* view = job == SessionJob::Apply
                                                  ? static_cast<ProgressSink*>(applyProgress_.get())
                                                  : openProgress_.get();
                         if (!view->step(rows))
                             session().cancel();
                     });
    QObject::connect(&jobs, &ConnectionSession::busyChanged, this,
                     [this](bool busy) { sessionBusy(busy); });
}

void TFormLirko::sessionBusy(bool busy) {
    if (!busy) {
        for (const auto& [object, enabled] : disabledForJob_) {
            if (auto* widget = qobject_cast<QWidget*>(object.data()))
                widget->setEnabled(enabled);
            else if (auto* action = qobject_cast<QAction*>(object.data()))
                action->setEnabled(enabled);
        }
        disabledForJob_.clear();
        // A disabled button gave its focus away: it comes back with the button.
        if (focusBeforeJob_ && focusBeforeJob_->isEnabled() && isActiveWindow())
            focusBeforeJob_->setFocus();
        focusBeforeJob_ = nullptr;
        return;
    }
    // Only a control this disables loses the focus to the next one: it gets it back after.
    QWidget* focused = QApplication::focusWidget();
    focusBeforeJob_ = focused && DBNavigator1->isAncestorOf(focused) ? focused : nullptr;
    // "&Update" is always enabled, and a click made by code (Return) reaches "&Hae": both stay
    // enabled, and their handlers refuse a click while a job runs.
    const QList<QWidget*> widgets{DBNavigator1};
    for (QWidget* widget : widgets) {
        disabledForJob_.emplace_back(widget, !widget->testAttribute(Qt::WA_ForceDisabled));
        widget->setEnabled(false);
    }
    const QStringList actionNames{QStringLiteral("ActionOpenDatabase"),
                                  QStringLiteral("ActionRefreshRow")};
    QList<QAction*> actions{tableChooserAction_};
    for (const QString& name : actionNames)
        actions << findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    for (QAction* action : actions) {
        if (!action)
            continue;
        disabledForJob_.emplace_back(action, action->isEnabled());
        action->setEnabled(false);
    }
}

} // namespace lirko
