#pragma once

#include <QKeyEvent>

namespace lirko {

// A key that types a character into a text: printable, without Ctrl or Alt.
inline bool isPrintable(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace lirko
