#pragma once

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataPacket.h"
#include "data/provider/DataSetProvider.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>

namespace lirko::bench {

// The row counts each growing case runs at.
constexpr int kSmall = 10'000;
constexpr int kMedium = 100'000;
constexpr int kLarge = 1'000'000;

// The row count of the run of a growing case.
inline int rowsOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// Registers a case that runs once per repetition at each of the row counts above.
#define LIRKO_GROWING_BENCHMARK(bm)                                                                \
    BENCHMARK(bm)                                                                                  \
        ->Arg(::lirko::bench::kSmall)                                                              \
        ->Arg(::lirko::bench::kMedium)                                                             \
        ->Arg(::lirko::bench::kLarge)                                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->DisplayAggregatesOnly(true)                                                              \
        ->UseRealTime()

// The window's data components over one database: connection, "select * from lir", provider
// and cached dataset, with the program's connection settings.
struct DataComponents {
    explicit DataComponents(const std::string& database);
    SQLConnection connection;
    SQLQuery query;
    DataSetProvider provider{QStringLiteral("DataSetProviderLir")};
    ClientDataSet dataSet{QStringLiteral("ClientDataSetLir")};
};

// Rows made in memory with the demo table's columns (int, varchar(40), char(10), double,
// numeric(9,2), datetime, a nullable varchar and a text blob), for the cases that need no
// database.
DataPacket demoPacket(int rows);

// One ratio line printed at the end: our median time (or counter) over the baseline's.
struct RatioLine {
    std::string name;
    std::string ours; // benchmark name with its argument, e.g. "BM_dataset_open/1000000"
    std::string baseline;
    double target = 0;           // 0: report only
    std::string counter;         // empty: time; otherwise the counter compared
    std::string baselineCounter; // the baseline's counter when it differs
    bool wallClock = false;      // compare wall-clock time instead of the process's CPU time
};
void addRatio(RatioLine line);
inline void addRatio(std::string name, std::string ours, std::string baseline, double target,
                     std::string counter = {}, std::string baselineCounter = {}) {
    addRatio(RatioLine{std::move(name), std::move(ours), std::move(baseline), target,
                       std::move(counter), std::move(baselineCounter)});
}

} // namespace lirko::bench
