/*
 * Keeps one ProgressWindow for a run of possibly nested work. Only the outermost begin creates it
 * and only the matching end deletes it, with step forwarding in between. Total, delay and
 * scrollable view may be set beforehand and are applied at creation.
 */
#include "components/progress/OpenProgress.h"

#include "components/progress/ProgressWindow.h"

#include <QAbstractScrollArea>

namespace lirko {

OpenProgress::OpenProgress(QWidget* parent, QString text)
    : parent_(parent), text_(std::move(text)), showAfterMs_(ProgressWindow::showAfterMs) {
}

OpenProgress::~OpenProgress() {
    delete window_.data(); // work still running without a parent to take its window
}

ProgressWindow* OpenProgress::window() const {
    return window_.data();
}

void OpenProgress::begin() {
    if (depth_++ > 0)
        return;
    window_ = new ProgressWindow(text_, true, parent_.data());
    window_->setShowAfter(showAfterMs_);
    window_->setTotal(total_);
    if (scrollable_)
        window_->keepScrollable(scrollable_.data());
}

void OpenProgress::setScrollable(QAbstractScrollArea* view) {
    scrollable_ = view;
}

void OpenProgress::setTotal(std::int64_t rows) {
    total_ = rows;
    if (window_)
        window_->setTotal(rows);
}

bool OpenProgress::step(std::int64_t rows) {
    // Without a window, as when its parent was deleted, the work goes on.
    return !window_ || window_->step(rows);
}

void OpenProgress::end() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    // The total holds for one run; delay and view stay for the next.
    total_ = -1;
    delete window_.data();
}

} // namespace lirko
