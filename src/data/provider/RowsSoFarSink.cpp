#include "data/provider/RowsSoFarSink.h"

namespace lirko {
namespace {

using namespace std::chrono_literals;

// The first screenfuls at once. After them, a view's cost of more rows grows with the rows it
// has (a table's header places every row again), so more rows are told once they are a quarter
// more than before, or a second has gone by: the work of showing them stays a small part of
// the read, however long it is.
constexpr std::size_t kRowsAtOnce = 1024;
constexpr auto kTellSoonest = 100ms;
constexpr auto kTellLatest = 1s;

} // namespace

void RowsSoFarSink::begin() {
    if (work_)
        work_->begin();
}

bool RowsSoFarSink::step(std::int64_t rows) {
    // The count the thread hands on is the rows kept: a batch dropped after a Cancel was never
    // kept, so it is never shown.
    const auto kept = static_cast<std::int64_t>(rows_.size());
    if (kept > told_) {
        const auto now = std::chrono::steady_clock::now();
        const auto since = now - lastTold_;
        if (rows_.size() <= kRowsAtOnce || since >= kTellLatest ||
            (since >= kTellSoonest && kept >= told_ + told_ / 4)) {
            told_ = kept;
            lastTold_ = now;
            listener_.rowsSoFar(fields_, rows_);
        }
    }
    return work_ == nullptr || work_->step(rows);
}

void RowsSoFarSink::end() {
    if (work_)
        work_->end();
}

void RowsSoFarSink::statementMayWait(bool sent) {
    if (work_)
        work_->statementMayWait(sent);
}

void RowsSoFarSink::setTotal(std::int64_t rows) {
    if (work_)
        work_->setTotal(rows);
}

} // namespace lirko
