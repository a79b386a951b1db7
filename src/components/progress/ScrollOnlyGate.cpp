/*
 * Holds back user input across the whole application while a gate object exists, except what
 * belongs to one window or scrolls one view. An event filter on the application sees an event
 * before its receiver does: eventFilter picks out user input, asks letThrough whether it may pass
 * untouched, and gives the rest to scrollByKey before swallowing it. Scroll keys therefore never
 * reach the view itself but become scroll bar actions, while the wheel and the mouse on the scroll
 * bars are delivered as usual.
 */
#include "components/progress/ScrollOnlyGate.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

namespace lirko {
namespace {

// A type that is not listed is delivered untouched, so painting, timers and layout go on while
// input is held back.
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

// Climbs from the object through its parents, the object itself included. Parents are followed
// across window borders, so a dialog whose parent lies in the widget counts as within it. A null
// widget gives false.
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

// The keys that scroll a view, as the slider action they are; none for every other key.
QAbstractSlider::SliderAction scrollOfKey(const QKeyEvent& key, Qt::Orientation& orientation) {
    orientation = Qt::Vertical;
    const bool ctrl = key.modifiers().testFlag(Qt::ControlModifier);
    switch (key.key()) {
    case Qt::Key_Down:
        return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_Up:
        return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_PageDown:
        return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_PageUp:
        return QAbstractSlider::SliderPageStepSub;
    // Ctrl decides for End and Home only: Ctrl+End goes to the maximum, End alone gives no action
    // and is dropped.
    case Qt::Key_End:
        return ctrl ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderNoAction;
    case Qt::Key_Home:
        return ctrl ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderNoAction;
    case Qt::Key_Right:
        orientation = Qt::Horizontal;
        return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_Left:
        orientation = Qt::Horizontal;
        return QAbstractSlider::SliderSingleStepSub;
    default:
        return QAbstractSlider::SliderNoAction;
    }
}

} // namespace

ScrollOnlyGate::ScrollOnlyGate(QWidget* window, QAbstractScrollArea* view)
    : window_(window), view_(view) {
    // The application object must exist before a gate is built.
    QCoreApplication::instance()->installEventFilter(this);
}

ScrollOnlyGate::~ScrollOnlyGate() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ScrollOnlyGate::letThrough(const QObject* receiver, const QEvent& event) const {
    // Both members are QPointers and turn null when their widget is destroyed; after that nothing
    // passes on its account.
    if (window_ && within(receiver, window_))
        return true;
    if (!view_)
        return false;
    const QEvent::Type type = event.type();
    // The scroll bars are descendants of the view, so they are tested first; the last line alone
    // would let only the wheel through and their handles could not be dragged.
    if (within(receiver, view_->verticalScrollBar()) ||
        within(receiver, view_->horizontalScrollBar()))
        return isMouse(type);
    // The wheel over the cells scrolls; a click there would choose a row.
    return type == QEvent::Wheel && within(receiver, view_);
}

bool ScrollOnlyGate::scrollByKey(const QObject* receiver, const QEvent& event) {
    if (event.type() != QEvent::KeyPress || !view_ || !within(receiver, view_))
        return false;
    // The keys that would move the current row scroll the view instead: there is none yet.
    Qt::Orientation orientation = Qt::Vertical;
    const auto action = scrollOfKey(static_cast<const QKeyEvent&>(event), orientation);
    if (action == QAbstractSlider::SliderNoAction)
        return false;
    (orientation == Qt::Vertical ? view_->verticalScrollBar() : view_->horizontalScrollBar())
        ->triggerAction(action);
    return true;
}

bool ScrollOnlyGate::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands input to the native window object first and passes it on to a widget from there.
    // Dropping it at a receiver that is no widget would cut off the allowed window too.
    if (!isUserInput(event->type()) || !watched->isWidgetType() || letThrough(watched, *event))
        return false;
    scrollByKey(watched, *event);
    // An override taken here keeps a window's shortcut from firing; the key is dropped next.
    event->accept();
    return true;
}

} // namespace lirko
