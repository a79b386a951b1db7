/*
 * Keeps the content widget just large enough for its visible children and at least as large as the
 * viewport. Size changes come from two sides, the box's own resizeEvent and the event filter on
 * the children, and both end in updateContentSize.
 */
#include "components/controls/ScrollBox.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace lirko {

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(content_);
    content_->installEventFilter(this);
}

int ScrollBox::clientWidth() const {
    return viewport()->width();
}

int ScrollBox::clientHeight() const {
    return viewport()->height();
}

void ScrollBox::updateContentSize() {
    // Resizing the content can show or hide a scroll bar, which resizes the viewport and leads
    // back here through resizeEvent.
    if (updating_)
        return;
    updating_ = true;
    // A child at x 10 and 300 wide has its right edge at 309, so the width is 310, or the
    // viewport's if that is larger.
    QRect bounds(0, 0, 0, 0);
    for (QObject* child : content_->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
            bounds = bounds.united(widget->geometry());
    }
    // Content never smaller than the visible area, so children can sit anywhere in it.
    const int width = std::max(bounds.right() + 1, viewport()->width());
    const int height = std::max(bounds.bottom() + 1, viewport()->height());
    content_->resize(width, height);
    updating_ = false;
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Runs before the measuring, so children it moves are counted in their new places.
    if (loaded_ && onResize_ && event->size() != event->oldSize())
        onResize_();
    updateContentSize();
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::ChildAdded) {
        if (auto* widget = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            widget->installEventFilter(this);
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // The content's own resize is left out, as it comes from updateContentSize.
        if (watched != content_ && watched->parent() == content_)
            updateContentSize();
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace lirko
