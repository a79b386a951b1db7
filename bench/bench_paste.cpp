// A paste of many rows into a dataset, and into one sorted and shown in a grid as in the window,
// beside setting the same texts through the fields of a dataset in a plain loop.
#include "BenchSupport.h"
#include "components/controls/DBGrid.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/PasteRows.h"
#include "snapshot/JournalFile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace lirko::bench {
namespace {

constexpr int kPasted = 10'000;
constexpr int kFirstColumn = 1; // NIMI, KOODI, ARVO

// The pasted texts: every cell differs from what the row holds.
TextBlock pastedBlock() {
    TextBlock block;
    block.reserve(kPasted);
    for (int i = 0; i < kPasted; ++i) {
        block.push_back({QStringLiteral("Liitetty %1").arg(i), QStringLiteral("L%1").arg(i % 1000),
                         QString::number(i * 0.25 + 0.5)});
    }
    return block;
}

void BM_bare_paste(benchmark::State& state) {
    const TextBlock block = pastedBlock();
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(kPasted));
        state.ResumeTiming();
        for (int row = 0; row < kPasted; ++row) {
            set.setRecNo(row + 1);
            set.edit();
            const auto& cells = block[static_cast<std::size_t>(row)];
            for (int c = 0; c < 3; ++c)
                set.field(kFirstColumn + c).setText(*cells[static_cast<std::size_t>(c)]);
            set.post();
        }
        benchmark::DoNotOptimize(set.changeCount());
    }
}

// With the change log's journal on, as in the window: the paste is one synced write.
void BM_paste(benchmark::State& state) {
    const TextBlock block = pastedBlock();
    QTemporaryDir dir;
    snapshot::JournalFile journal(dir.filePath(QStringLiteral("lir.xml.journal")));
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.setJournal(&journal);
        set.openPacket(demoPacket(kPasted));
        state.ResumeTiming();
        pasteRows(set, 1, kFirstColumn, block);
        benchmark::DoNotOptimize(set.changeCount());
        state.PauseTiming();
        set.setJournal(nullptr);
        state.ResumeTiming();
    }
}

// The same paste as the window makes it: sorted by the pasted column, shown in a grid.
void BM_paste_grid(benchmark::State& state) {
    const TextBlock block = pastedBlock();
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(kPasted));
        DataSource source(QStringLiteral("DataSourceLir"));
        source.setDataSet(&set);
        DBGrid grid(QStringLiteral("DBGrid1"));
        grid.setDataSource(&source);
        grid.resize(800, 400);
        grid.show();
        set.setSort(kFirstColumn, SortDirection::Descending);
        QApplication::processEvents();
        state.ResumeTiming();
        pasteRows(set, 1, kFirstColumn, block);
        QApplication::processEvents();
        state.PauseTiming();
        if (set.changeCount() != kPasted)
            throw std::runtime_error("paste: not every row changed");
        state.ResumeTiming();
    }
}

// A paste takes some 15 ms, a disk's sync among them: the median of eleven, not three, so that
// one slow sync or a burst of load elsewhere does not decide the ratio.
BENCHMARK(BM_bare_paste)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_paste)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_paste_grid)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

const bool pasteRatios = [] {
    addRatio("paste_10k", "BM_paste", "BM_bare_paste", 1.5);
    addRatio("paste_10k_sorted_grid", "BM_paste_grid", "BM_bare_paste", 0);
    return true;
}();

} // namespace
} // namespace lirko::bench
