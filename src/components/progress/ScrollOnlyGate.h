#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QEvent;
class QWidget;

namespace lirko {

// Instead of a modal window's block, for as long as it lives: the user's input reaches only
// `window` (a progress window and its Cancel) and the scrolling of `view` (its scroll bars, the
// mouse wheel over it, and in it the arrow and page keys and Ctrl+Home/End, which scroll it
// instead of moving a row). Everything else the user does is dropped: clicks, other keys,
// shortcuts, context menus, drops. So a view can be looked through while work runs, and no other
// action can start in the middle of it.
class ScrollOnlyGate : public QObject {
public:
    ScrollOnlyGate(QWidget* window, QAbstractScrollArea* view);
    ~ScrollOnlyGate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool letThrough(const QObject* receiver, const QEvent& event) const;
    // A key pressed in the view that scrolls it: scrolled, and true.
    bool scrollByKey(const QObject* receiver, const QEvent& event);

    QPointer<QWidget> window_;
    QPointer<QAbstractScrollArea> view_;
};

} // namespace lirko
