#pragma once

#include <cstdint>

namespace lirko {

// Where long database work reports how far it got, and learns that the user wants it stopped.
// The data layer knows nothing of widgets: the window gives it one of these. Every call comes
// from the thread that started the work (the GUI thread); begin and end nest, so that one open
// made of several steps shows as one piece of work.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void begin() = 0;
    // Rows read so far, or -1 when the count has not changed. False once the user cancelled.
    virtual bool step(std::int64_t rows) = 0;
    virtual void end() = 0;
    // A statement that may wait for a row another transaction has locked was sent (true), or it
    // returned (false). The client cannot see whether the database makes it wait: a sink may say
    // so once the statement has not returned for a while.
    virtual void statementMayWait(bool sent) { (void)sent; }
    // How many rows the work will do, where that is known before it starts (an apply, a paste),
    // so that the count can be shown against it; told before begin. Cleared when the work ends.
    virtual void setTotal(std::int64_t rows) { (void)rows; }
};

// One piece of long work for as long as it lives, also when the work fails; no sink, no report.
class ProgressScope {
public:
    explicit ProgressScope(ProgressSink* sink) : sink_(sink) {
        if (sink_)
            sink_->begin();
    }
    ~ProgressScope() {
        if (sink_)
            sink_->end();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressSink* sink_;
};

} // namespace lirko
