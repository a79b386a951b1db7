#pragma once

#include "core/Progress.h"

#include <cstdint>

namespace lirko::test {

// The progress window's Cancel, chosen once the given number of rows is done.
class CancelAfter : public ProgressSink {
public:
    explicit CancelAfter(std::int64_t rows) : rows_(rows) {}
    void begin() override {}
    bool step(std::int64_t rows) override { return rows < rows_; }
    void end() override {}

private:
    std::int64_t rows_;
};

} // namespace lirko::test
