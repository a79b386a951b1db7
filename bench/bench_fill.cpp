// Fill down of 100,000 cells (50,000 rows of two columns), beside a paste of the very values it
// gives, into the same rows, in one process.
#include "BenchSupport.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RangeEdits.h"
#include "data/dataset/RowTexts.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace lirko::bench {
namespace {

constexpr int kFilledRows = 50'000;
constexpr int kFilledColumn = 1; // NIMI and KOODI

const CellRange kFilled{0, kFilledRows - 1, kFilledColumn, kFilledColumn + 1};

// What the fill gives every row: the first row's two texts.
TextBlock firstRowEverywhere(const ClientDataSet& set) {
    const TextBlock first = rangeTexts(set, {0, 0, kFilled.firstColumn, kFilled.lastColumn}, false);
    return TextBlock(kFilledRows, first.front());
}

void check(const ClientDataSet& set) {
    if (set.changeCount() != kFilledRows - 1)
        throw std::runtime_error("fill: not every row below the first changed");
}

void BM_paste_filled_values(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(kFilledRows));
        const TextBlock block = firstRowEverywhere(set);
        state.ResumeTiming();
        pasteIntoRange(set, kFilled, block);
        state.PauseTiming();
        check(set);
        state.ResumeTiming();
    }
}

void BM_fill_down(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(kFilledRows));
        state.ResumeTiming();
        fillDown(set, kFilled);
        state.PauseTiming();
        check(set);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_paste_filled_values)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_fill_down)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

const bool fillRatios = [] {
    addRatio("fill_down_100k_cells", "BM_fill_down", "BM_paste_filled_values", 1.5);
    return true;
}();

} // namespace
} // namespace lirko::bench
