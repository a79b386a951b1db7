/*
 * Stacks full-width strips from the top and gives the client control what is left below them. The
 * order of entries_ is the stacking order. Measuring and placing both skip a strip whose item is
 * empty, as a hidden widget's is, so the minimum height matches the room really used.
 */
#include "components/controls/AlignLayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace lirko {

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout() {
    // takeAt hands over the item, so it is deleted here; the widget it wraps belongs to its parent
    // and stays.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void AlignLayout::addAligned(QWidget* widget, Align placement, int height) {
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), placement, height});
    invalidate();
}

void AlignLayout::addItem(QLayoutItem* item) {
    entries_.append({item, Align::Client, 0});
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size())
        return nullptr;
    return entries_.takeAt(index).item;
}

int AlignLayout::count() const {
    return static_cast<int>(entries_.size());
}

QSize AlignLayout::sizeHint() const {
    return minimumSize();
}

QSize AlignLayout::minimumSize() const {
    int height = 0;
    for (const Entry& entry : entries_) {
        if (entry.placement == Align::Top && !entry.item->isEmpty())
            height += entry.height;
    }
    return {0, height};
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    int top = rect.top();
    for (const Entry& entry : entries_) {
        // A hidden strip (a closed bar) takes no room.
        if (entry.placement == Align::Top && !entry.item->isEmpty()) {
            entry.item->setGeometry(QRect(rect.left(), top, rect.width(), entry.height));
            top += entry.height;
        }
    }
    // A second pass, because the client may have been added before some strips. QRect::bottom() is
    // top + height - 1, hence the + 1: a height of 300 from 0 with 50 of strips leaves 299 + 1 -
    // 50 = 250.
    for (const Entry& entry : entries_) {
        if (entry.placement == Align::Client)
            entry.item->setGeometry(
                QRect(rect.left(), top, rect.width(), std::max(0, rect.bottom() + 1 - top)));
    }
}

} // namespace lirko
