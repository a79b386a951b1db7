#include "components/progress/ScrollOnlyGate.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace lirko {
namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

bool within(const QObject* object, const QWidget* widget) {
    for (; object != nullptr; object = object->parent())
        if (object == widget)
            return true;
    return false;
}

bool isMouse(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
           type == QEvent::Wheel;
}

} // namespace

ScrollOnlyGate::ScrollOnlyGate(QWidget* window, QAbstractScrollArea* view)
    : window_(window), view_(view) {
    QCoreApplication::instance()->installEventFilter(this);
}

ScrollOnlyGate::~ScrollOnlyGate() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ScrollOnlyGate::letThrough(const QObject* receiver, const QEvent& event) const {
    if (window_ && within(receiver, window_))
        return true;
    if (!view_)
        return false;
    const QEvent::Type type = event.type();
    if (within(receiver, view_->verticalScrollBar()) ||
        within(receiver, view_->horizontalScrollBar()))
        return isMouse(type);
    // The wheel over the cells scrolls; a click there would choose a row.
    return type == QEvent::Wheel && within(receiver, view_);
}

bool ScrollOnlyGate::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type()) || !watched->isWidgetType() || letThrough(watched, *event))
        return false;
    // An override taken here keeps a window's shortcut from firing; the key is dropped next.
    event->accept();
    return true;
}

} // namespace lirko
