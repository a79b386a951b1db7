#pragma once

#include "core/Progress.h"
#include "data/dataset/RowsSoFar.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace lirko {

// The progress sink a query reads its rows through while someone wants the rows so far: at a
// step with more rows than told before, `listener` hears the rows kept until then (at every
// step for the first rows, then as they grow by a quarter, at least every second); the step
// then goes on to the sink of the work (none: no progress shown), which decides Cancel.
class RowsSoFarSink final : public ProgressSink {
public:
    RowsSoFarSink(ProgressSink* work, RowsSoFar& listener, const std::vector<FieldDef>& fields,
                  const std::vector<Row>& rows)
        : work_(work), listener_(listener), fields_(fields), rows_(rows) {}

    void begin() override;
    bool step(std::int64_t rows) override;
    void end() override;
    void statementMayWait(bool sent) override;
    void setTotal(std::int64_t rows) override;

    // The listener has heard rows (and so must hear that the read ended).
    bool told() const { return told_ > 0; }

private:
    ProgressSink* work_;
    RowsSoFar& listener_;
    const std::vector<FieldDef>& fields_;
    const std::vector<Row>& rows_;
    std::int64_t told_ = 0;
    std::chrono::steady_clock::time_point lastTold_;
};

} // namespace lirko
