#include "components/progress/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

namespace lirko {

void setBusyCursor(bool busy) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return;
    // The pointer is the GUI thread's alone: a call from elsewhere is a fault, and changes nothing.
    Q_ASSERT_X(QThread::currentThread() == app->thread(), "setBusyCursor",
               "called off the GUI thread");
    if (QThread::currentThread() != app->thread())
        return;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

} // namespace lirko
