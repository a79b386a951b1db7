/*
 * Paints two nested rectangles of single lines over the frame, in colours from the current
 * palette, so a change of theme shows at the next paint.
 */
#include "components/controls/Panel.h"

#include <QPainter>
#include <QPalette>

namespace lirko {

Panel::Panel(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
}

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    auto bevel = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so the bottom left and top right corners take this colour.
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    bevel(outer, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    // The colours change places here, which makes the inner edge look lowered.
    bevel(inner, pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

} // namespace lirko
