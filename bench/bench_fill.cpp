// Fill down of 100,000 cells (50,000 rows of two columns), beside a paste of the very values it
// gives, into the same rows; and the longest number of each number column of a million rows,
// from the values' text lengths, beside making every value's display text.
#include "BenchSupport.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/NumberTextLength.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RangeEdits.h"
#include "data/dataset/RowTexts.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace lirko::bench {
namespace {

constexpr int kFilledRows = 50'000;
constexpr int kFilledColumn = 1; // NIMI and KOODI

// Both ends are inclusive: rows 0 to 49,999 and columns 1 to 2, so 50,000 x 2 = 100,000 cells.
const CellRange kFilled{0, kFilledRows - 1, kFilledColumn, kFilledColumn + 1};

// What the fill gives every row: the first row's two texts.
TextBlock firstRowEverywhere(const ClientDataSet& set) {
    // Only row 0 is read, over the filled columns, so the block's single row is the one copied to
    // all 50,000 rows.
    const TextBlock first = rangeTexts(set, {0, 0, kFilled.firstColumn, kFilled.lastColumn}, false);
    return TextBlock(kFilledRows, first.front());
}

// Shared by the fill and the paste and called with the clock paused; throwing stops a run that did
// less work from yielding a ratio.
void check(const ClientDataSet& set) {
    // The count is per row, not per cell. Row 0 is the fill's source, and the paste gives it the
    // texts it already holds, so 49,999 changes are expected either way. This relies on the demo
    // rows differing from row 0 in at least one of the two columns.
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
        // A new set each iteration: a second fill of the same set would find its values already in
        // place.
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(kFilledRows));
        state.ResumeTiming();
        fillDown(set, kFilled);
        state.PauseTiming();
        check(set);
        state.ResumeTiming();
    }
}

constexpr int kMeasuredRows = 1'000'000;

std::vector<int> numberColumns(const ClientDataSet& set) {
    std::vector<int> columns;
    for (int column = 0; column < set.fieldCount(); ++column) {
        if (isNumericType(set.fieldDefs()[static_cast<std::size_t>(column)].type))
            columns.push_back(column);
    }
    return columns;
}

void BM_number_texts_made(benchmark::State& state) {
    // One set serves all iterations, since measuring only reads it.
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.openPacket(demoPacket(kMeasuredRows));
    const std::vector<int> columns = numberColumns(set);
    for (auto _ : state) {
        // The type of QString's size(), as std::max needs both arguments alike.
        qsizetype longest = 0;
        for (const int column : columns) {
            const FieldDef& def = set.fieldDefs()[static_cast<std::size_t>(column)];
            for (int row = 0; row < set.storedCount(); ++row) {
                const Record& values = set.storedRow(row).current;
                // Nulls add no length; a column of nulls leaves the maximum as it was.
                if (!values.isNull(column))
                    longest = std::max(
                        longest,
                        fieldDisplayText(def, values.value(column, slotKind(def.type))).size());
            }
        }
        // Without this use of the result the compiler could drop the loop being timed.
        benchmark::DoNotOptimize(longest);
    }
}

void BM_number_lengths(benchmark::State& state) {
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.openPacket(demoPacket(kMeasuredRows));
    const std::vector<int> columns = numberColumns(set);
    for (auto _ : state) {
        int longest = 0;
        for (const int column : columns)
            longest = std::max(longest, longestNumberText(set, column).length);
        benchmark::DoNotOptimize(longest);
    }
}

BENCHMARK(BM_number_texts_made)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_number_lengths)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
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

// The initializer runs before main, so the lines are registered when main prints them.
const bool fillRatios = [] {
    // Fill time over paste time: 30 ms against 20 ms would print 1.50. Names must match the
    // benchmark functions exactly, as a line whose key has no result is silently left out.
    addRatio("fill_down_100k_cells", "BM_fill_down", "BM_paste_filled_values", 1.5);
    // A target of 0 prints as report-only.
    addRatio("number_widths_1m", "BM_number_lengths", "BM_number_texts_made", 0);
    return true;
}();

} // namespace
} // namespace lirko::bench
