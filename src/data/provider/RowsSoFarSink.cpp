#include "data/provider/RowsSoFarSink.h"

namespace lirko {

void RowsSoFarSink::begin() {
    if (work_)
        work_->begin();
}

bool RowsSoFarSink::step(std::int64_t rows) {
    // The count the thread hands on is the rows kept: a batch dropped after a Cancel was never
    // kept, so it is never shown.
    const auto kept = static_cast<std::int64_t>(rows_.size());
    if (kept > told_) {
        told_ = kept;
        listener_.rowsSoFar(fields_, rows_);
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
