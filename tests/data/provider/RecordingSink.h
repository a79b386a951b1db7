#pragma once

#include "core/Progress.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lirko::test {

// The window's progress as the data layer sees it: the steps and the statements that may wait
// on a lock, with a user who does something at a given step.
class RecordingSink : public ProgressSink {
public:
    std::vector<std::int64_t> steps; // the counts given, -1 left out
    std::string waits;               // "+" sent, "-" returned
    int depth = 0;
    int begins = 0;
    // Called at every step with its number (from 1); false cancels.
    std::function<bool(int step)> user;

    void begin() override {
        ++depth;
        ++begins;
    }
    bool step(std::int64_t rows) override {
        if (rows >= 0)
            steps.push_back(rows);
        return !user || user(static_cast<int>(steps.size()));
    }
    void end() override { --depth; }
    void statementMayWait(bool sent) override { waits += sent ? "+" : "-"; }
};

} // namespace lirko::test
