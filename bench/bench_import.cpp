// A CSV import of many lines into a dataset, beside a paste of the same rows.
#include "BenchSupport.h"
#include "data/dataset/ImportRows.h"
#include "data/dataset/PasteRows.h"
#include "export/text/CsvReader.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace lirko::bench {
namespace {

constexpr int kImported = 100'000;

// ID, NIMI, KOODI, ARVO: every line a new row.
TextBlock importedRows() {
    TextBlock block;
    block.reserve(kImported);
    for (int i = 0; i < kImported; ++i) {
        block.push_back({QString::number(i), QStringLiteral("Tuotu %1 \u00e4").arg(i),
                         QStringLiteral("T%1").arg(i % 1000), QString::number(i * 0.25 + 0.5)});
    }
    return block;
}

// The same rows as a file holds them: a header line, then one line per row, ended by CR LF.
QString importedFile(const TextBlock& block) {
    QString text = QStringLiteral("ID,NIMI,KOODI,ARVO\r\n");
    for (const auto& row : block) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += u',';
            text += *row[c];
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

void BM_paste_new_rows(benchmark::State& state) {
    const TextBlock block = importedRows();
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(0));
        state.ResumeTiming();
        pasteRows(set, 1, 0, block);
        benchmark::DoNotOptimize(set.changeCount());
    }
}

// Reading the file's text and importing its lines.
void BM_import_csv(benchmark::State& state) {
    const QString file = importedFile(importedRows());
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.openPacket(demoPacket(0));
        state.ResumeTiming();
        const snapshot::CsvRecords records =
            snapshot::readCsv(file, snapshot::guessCsvSeparator(file));
        ImportPlan plan;
        plan.fields = fieldsNamed(set.fieldDefs(), records.rows.front());
        plan.firstRow = 1;
        importRows(set, records.rows, records.lines, plan);
        state.PauseTiming();
        if (set.changeCount() != kImported)
            throw std::runtime_error("import: not every line became a row");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_paste_new_rows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_import_csv)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

const bool importRatios = [] {
    addRatio("import_100k", "BM_import_csv", "BM_paste_new_rows", 1.5);
    return true;
}();

} // namespace
} // namespace lirko::bench
