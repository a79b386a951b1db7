// Qt's solid fills leave the upper halves of the vector registers in use, which slows down every
// SSE instruction run afterwards on the thread (the client library's and ours); the application
// clears them after each event.

#include "core/VectorState.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace lirko {
namespace {

TEST(VectorState, EventsLeaveTheVectorRegistersClearAfterQtFills) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (!upperVectorStateInUse())
        GTEST_SKIP() << "on this machine Qt's fill leaves no vector state behind";

    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    widget.repaint(); // paints (fills) inside the event
    EXPECT_FALSE(upperVectorStateInUse());

    image.fill(Qt::black);
    ASSERT_TRUE(upperVectorStateInUse());
    clearUpperVectorState();
    EXPECT_FALSE(upperVectorStateInUse());
}

} // namespace
} // namespace lirko
