/*
 * Counts nested begins in depth_ and keeps one ProgressWindow from the first begin to its matching
 * end.
 */
#include "components/OpenProgress.h"

#include "components/ProgressWindow.h"

namespace lirko {

OpenProgress::OpenProgress(QWidget* parent, QString text)
    : parent_(parent), text_(std::move(text)), showAfterMs_(ProgressWindow::showAfterMs) {
}

OpenProgress::~OpenProgress() = default;

void OpenProgress::begin() {
    if (depth_++ > 0)
        return;
    window_ = std::make_unique<ProgressWindow>(text_, true, parent_.data());
    window_->setShowAfter(showAfterMs_);
}

bool OpenProgress::step(std::int64_t rows) {
    // Without a window the work simply goes on.
    return !window_ || window_->step(rows);
}

void OpenProgress::end() {
    // An end without a begin is ignored, so depth_ stays at zero or above.
    if (depth_ == 0 || --depth_ > 0)
        return;
    window_.reset();
}

} // namespace lirko
