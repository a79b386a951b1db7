// The data path against the client library itself: fetching through the driver layer, opening
// the cached dataset through the provider, and applying changed rows.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "RawClient.h"
#include "components/progress/ApplyProgress.h"
#include "data/provider/UpdateSql.h"
#include "snapshot/JournalFile.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <utility>

namespace lirko::bench {
namespace {

// --- fetch

// The raw loop's rows of a table, with the heap they take and the bytes of their values.
template <typename Fetch>
void measureRawFetch(benchmark::State& state, const std::string& database, Fetch fetch,
                     const char* what) {
    RawAttachment attachment(database);
    for (auto _ : state) {
        const std::size_t before = heapBytesInUse();
        auto rows = fetch(attachment);
        state.PauseTiming();
        if (static_cast<int>(rows.size()) != rowsOf(state))
            throw std::runtime_error(std::string(what) + ": wrong row count");
        // The structs as they would be kept: no spare capacity.
        rows.shrink_to_fit();
        state.counters["heap_bytes"] = static_cast<double>(heapBytesInUse() - before);
        state.counters["payload_bytes"] = static_cast<double>(payloadBytes(rows));
        decltype(rows)().swap(rows);
        state.ResumeTiming();
    }
}

// The cached dataset's open of a table, with the heap its rows take.
void measureDataSetOpen(benchmark::State& state, const std::string& database, const char* what) {
    DataComponents data(database);
    for (auto _ : state) {
        const std::size_t before = heapBytesInUse();
        data.dataSet.open();
        state.PauseTiming();
        if (data.dataSet.recordCount() != rowsOf(state))
            throw std::runtime_error(std::string(what) + ": wrong row count");
        state.counters["heap_bytes"] = static_cast<double>(heapBytesInUse() - before);
        data.dataSet.close();
        state.ResumeTiming();
    }
}

void BM_raw_fetch(benchmark::State& state) {
    measureRawFetch(state, lirDatabase(rowsOf(state)), rawFetchAll, "raw fetch");
}

// Times the same calls as BM_raw_fetch but builds no rows, so the difference between the two is
// the cost of keeping them.
void BM_raw_fetch_calls(benchmark::State& state) {
    RawAttachment attachment(lirDatabase(rowsOf(state)));
    for (auto _ : state) {
        if (static_cast<int>(rawFetchCallsOnly(attachment)) != rowsOf(state))
            throw std::runtime_error("raw fetch calls: wrong row count");
    }
}

void BM_driver_fetch(benchmark::State& state) {
    DataComponents data(lirDatabase(rowsOf(state)));
    SQLQuery& query = data.query;
    for (auto _ : state) {
        std::vector<Record> rows;
        query.open();
        // One writer serves all the rows: readCurrent fills it from the query's current row and
        // finish hands over the record.
        RecordWriter writer(static_cast<int>(query.fields().size()));
        while (!query.eof()) {
            query.readCurrent(writer);
            rows.push_back(writer.finish());
            query.next();
        }
        query.close();
        state.PauseTiming();
        if (static_cast<int>(rows.size()) != rowsOf(state))
            throw std::runtime_error("driver fetch: wrong row count");
        // As in the raw case, the records are freed before timing resumes.
        std::vector<Record>().swap(rows);
        state.ResumeTiming();
    }
}

// --- open the cached dataset

void BM_dataset_open(benchmark::State& state) {
    measureDataSetOpen(state, lirDatabase(rowsOf(state)), "dataset open");
}

// --- the narrow table: four columns, where what each row costs besides its values shows most

void BM_raw_fetch_narrow(benchmark::State& state) {
    measureRawFetch(state, narrowDatabase(rowsOf(state)), rawFetchNarrow, "raw narrow fetch");
}

void BM_dataset_open_narrow(benchmark::State& state) {
    measureDataSetOpen(state, narrowDatabase(rowsOf(state)), "narrow dataset open");
}

// --- apply

constexpr int kApplyTableRows = kSmall;

// Opens the dataset afresh and changes the salary and the note of the first `count` rows.
void editRows(ClientDataSet& dataSet, int count) {
    // Counts calls across both apply cases, so each round writes a note that no earlier round has
    // stored.
    static int round = 0;
    ++round;
    // Reopening drops edits left from the round before and reads the rows as they now stand in the
    // database.
    dataSet.close();
    dataSet.open();
    Field& palkka = dataSet.fieldByName(QStringLiteral("PALKKA"));
    Field& huom = dataSet.fieldByName(QStringLiteral("HUOM"));
    for (int i = 0; i < count; ++i) {
        dataSet.edit();
        const Value old = palkka.value();
        // The salary is an integer in hundredths: 3700 becomes 3800, a raise of 1.00. A null
        // salary becomes 1.00.
        const auto* cents = std::get_if<std::int64_t>(&old);
        palkka.setValue(cents ? Value{*cents + 100} : Value{std::int64_t{100}});
        huom.setValue(std::string("Muutettu kierroksella ") + std::to_string(round));
        dataSet.post();
        dataSet.next();
    }
    // Each edited row must give one entry in the log, or the two apply cases would not be doing
    // the same amount of work.
    if (dataSet.changeCount() != count)
        throw std::runtime_error("apply: the change log has the wrong length");
}

void BM_apply_dataset(benchmark::State& state) {
    DataComponents data(lirDatabase(kApplyTableRows));
    // As the window applies: the statements on a thread of their own, the progress window told
    // of every row (and shown, should the apply take longer than its delay).
    ApplyProgress progress(nullptr);
    data.provider.setApplyProgress(&progress);
    // With the change log's journal on, as in the window: every edit and the merge are synced.
    QTemporaryDir dir;
    snapshot::JournalFile journal(dir.filePath(QStringLiteral("lir.xml.journal")));
    data.dataSet.setJournal(&journal);
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The edits are not measured: one journal write for all of them.
            const ChangeBatch batch(data.dataSet);
            editRows(data.dataSet, rowsOf(state));
        }
        state.ResumeTiming();
        if (data.dataSet.applyUpdates(0) != 0)
            throw std::runtime_error("apply: errors");
    }
    data.dataSet.setJournal(nullptr);
}

void BM_apply_raw(benchmark::State& state) {
    DataComponents data(lirDatabase(kApplyTableRows));
    RawAttachment attachment(lirDatabase(kApplyTableRows));
    for (auto _ : state) {
        state.PauseTiming();
        editRows(data.dataSet, rowsOf(state));
        // The very statements the resolver makes for these changes.
        const ChangeResolver resolver = data.provider.resolver(data.dataSet.fieldDefs());
        std::vector<RawStatement> statements;
        for (const Row* row : data.dataSet.changeLog()) {
            GeneratedStatement generated = resolver.statement(*row);
            statements.push_back(
                {generated.text.toLocal8Bit().toStdString(), std::move(generated.params)});
        }
        data.dataSet.close();
        state.ResumeTiming();
        if (rawExecuteEach(attachment, statements) != rowsOf(state))
            throw std::runtime_error("raw apply: wrong number of rows changed");
    }
}

// The CPU time of the whole process: the open's fetching thread counts as well.
LIRKO_GROWING_BENCHMARK(BM_raw_fetch)->MeasureProcessCPUTime();
LIRKO_GROWING_BENCHMARK(BM_raw_fetch_calls)->MeasureProcessCPUTime();
LIRKO_GROWING_BENCHMARK(BM_driver_fetch)->MeasureProcessCPUTime();
LIRKO_GROWING_BENCHMARK(BM_dataset_open)->MeasureProcessCPUTime();

#define NARROW(bm)                                                                                 \
    BENCHMARK(bm)                                                                                  \
        ->Arg(kLarge)                                                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->DisplayAggregatesOnly(true)                                                              \
        ->MeasureProcessCPUTime()                                                                  \
        ->UseRealTime()

NARROW(BM_raw_fetch_narrow);
NARROW(BM_dataset_open_narrow);

// The scale curve, on demand (LIRKO_BENCH_SCALE=1): the open and its raw loop over the wide and
// the narrow table at 100,000, 1,000,000 and 4,000,000 rows, one repetition each.
const bool scaleCases = [] {
    if (qEnvironmentVariableIsEmpty("LIRKO_BENCH_SCALE"))
        return false;
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
        {"BM_scale_raw_fetch", BM_raw_fetch},
        {"BM_scale_dataset_open", BM_dataset_open},
        {"BM_scale_raw_fetch_narrow", BM_raw_fetch_narrow},
        {"BM_scale_dataset_open_narrow", BM_dataset_open_narrow},
    };
    for (const auto& [name, function] : cases) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(kMedium)
            ->Arg(kLarge)
            ->Arg(4 * kLarge)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    return true;
}();

#define APPLYING(bm)                                                                               \
    BENCHMARK(bm)                                                                                  \
        ->Arg(1'000)                                                                               \
        ->Arg(kApplyTableRows)                                                                     \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->DisplayAggregatesOnly(true)                                                              \
        ->MeasureProcessCPUTime()                                                                  \
        ->UseRealTime()

APPLYING(BM_apply_raw);
APPLYING(BM_apply_dataset);

const bool dataRatios = [] {
    const std::string large = "/" + std::to_string(kLarge);
    addRatio("fetch_driver_1m", "BM_driver_fetch" + large, "BM_raw_fetch" + large, 1.2);
    // The open overlaps the client library's fetch with building the rows on two threads: the
    // gain shows in wall-clock time, the CPU time of both threads is the second line.
    addRatio(RatioLine{
        "open_dataset_1m", "BM_dataset_open" + large, "BM_raw_fetch" + large, 0.85, {}, {}, true});
    addRatio("open_dataset_1m_cpu", "BM_dataset_open" + large, "BM_raw_fetch" + large, 1.5);
    // The overlapped open against the client library's calls alone, which it cannot go below.
    addRatio(RatioLine{"open_dataset_vs_client_calls_1m",
                       "BM_dataset_open" + large,
                       "BM_raw_fetch_calls" + large,
                       0,
                       {},
                       {},
                       true});
    addRatio("open_dataset_memory_1m", "BM_dataset_open" + large, "BM_raw_fetch" + large, 2.0,
             "heap_bytes");
    // The same figure against the bare value bytes, on the demo table's columns and on a narrow
    // table, where what a row costs besides its values weighs most.
    addRatio("open_dataset_memory_vs_payload_1m", "BM_dataset_open" + large, "BM_raw_fetch" + large,
             1.3, "heap_bytes", "payload_bytes");
    addRatio("open_dataset_narrow_memory_vs_payload_1m", "BM_dataset_open_narrow" + large,
             "BM_raw_fetch_narrow" + large, 1.5, "heap_bytes", "payload_bytes");
    addRatio(RatioLine{"open_dataset_narrow_1m",
                       "BM_dataset_open_narrow" + large,
                       "BM_raw_fetch_narrow" + large,
                       0,
                       {},
                       {},
                       true});
    // Alike rows share one prepared statement within an apply; the baseline still prepares
    // and frees one statement per row, as the apply once did. The CPU time is the process's:
    // the apply's statements run on a second thread.
    addRatio("apply_10k", "BM_apply_dataset/" + std::to_string(kApplyTableRows),
             "BM_apply_raw/" + std::to_string(kApplyTableRows), 0.5);
    return true;
}();

} // namespace
} // namespace lirko::bench
