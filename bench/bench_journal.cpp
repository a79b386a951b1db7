// A single post with the change log's journal (each post written and synced before it returns),
// beside the same post without one.
#include "BenchSupport.h"
#include "snapshot/JournalFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace lirko::bench {
namespace {

constexpr int kRows = 10'000;
constexpr int kName = 1;

void postOne(ClientDataSet& set, std::int64_t round) {
    set.setRecNo(static_cast<int>(round % kRows) + 1);
    set.edit();
    set.field(kName).setText(QStringLiteral("Muutettu %1").arg(round));
    set.post();
}

void BM_post(benchmark::State& state) {
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.openPacket(demoPacket(kRows));
    std::int64_t round = 0;
    for (auto _ : state)
        postOne(set, round++);
}

// On the disk of the temporary folder (LIRKO_BENCH_JOURNAL_DIR names another), which must be a
// real disk for the sync to count.
void BM_post_journal(benchmark::State& state) {
    const QString parent = qEnvironmentVariable("LIRKO_BENCH_JOURNAL_DIR");
    QTemporaryDir dir(parent.isEmpty() ? QDir::tempPath() + QStringLiteral("/lirko-journal-XXXXXX")
                                       : parent + QStringLiteral("/lirko-journal-XXXXXX"));
    snapshot::JournalFile journal(dir.filePath(QStringLiteral("lir.xml.journal")));
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setJournal(&journal);
    set.openPacket(demoPacket(kRows));
    std::int64_t round = 0;
    for (auto _ : state)
        postOne(set, round++);
    set.setJournal(nullptr);
}

BENCHMARK(BM_post)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_post_journal)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->UseRealTime();

const bool journalRatios = [] {
    // The sync waits for the disk: wall-clock time is the figure.
    addRatio(RatioLine{"post_with_journal", "BM_post_journal", "BM_post", 0, {}, {}, true});
    return true;
}();

} // namespace
} // namespace lirko::bench
