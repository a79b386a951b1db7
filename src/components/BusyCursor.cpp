/*
 * Each busy call pushes an override cursor that a matching false call must pop; without a
 * QApplication nothing happens.
 */
#include "components/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace lirko {

void setBusyCursor(bool busy) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

} // namespace lirko
