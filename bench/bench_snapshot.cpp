// Save and load of a snapshot against a bare QXmlStreamWriter / QXmlStreamReader loop over the
// same rows and values, in the same process.
#include "BareXml.h"
#include "BenchSupport.h"
#include "PeakHeap.h"
#include "snapshot/DataSetPacketFile.h"
#include "snapshot/PacketFile.h"
#include "snapshot/ValueText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace lirko::bench {
namespace {

// One packet per size, made once and kept for the run.
const DataPacket& packet(int rows) {
    static std::map<int, std::unique_ptr<DataPacket>> made;
    auto& p = made[rows];
    // Filled on the first request for a size. The callers ask before their timed loops, so making
    // the rows is never measured.
    if (!p)
        p = std::make_unique<DataPacket>(demoPacket(rows));
    return *p;
}

// The save and load cases share these file names; each writes its own file first and removes it at
// the end, so their order does not matter.
QString path(const char* name) {
    return QDir::temp().filePath(QString::fromLatin1(name));
}

void BM_bare_save(benchmark::State& state) {
    const DataPacket& p = packet(rowsOf(state));
    for (auto _ : state)
        bareXmlWrite(p, path("bench_bare.xml"));
    QFile::remove(path("bench_bare.xml"));
}

void BM_snapshot_save(benchmark::State& state) {
    // Wrapped once before the loop, leaving only the writing of the file in the measured time.
    const snapshot::DataPacketSource source(packet(rowsOf(state)));
    for (auto _ : state)
        snapshot::writePacketFile(source, path("bench_snapshot.xml"), DataPacketFormat::Xml);
    QFile::remove(path("bench_snapshot.xml"));
}

void BM_bare_load(benchmark::State& state) {
    // One untimed write prepares the input; the loop then reads the same file again and again.
    bareXmlWrite(packet(rowsOf(state)), path("bench_bare.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareXmlRead(path("bench_bare.xml")));
    QFile::remove(path("bench_bare.xml"));
}

void BM_snapshot_load(benchmark::State& state) {
    snapshot::writePacketFile(snapshot::DataPacketSource(packet(rowsOf(state))),
                              path("bench_snapshot.xml"), DataPacketFormat::Xml);
    for (auto _ : state) {
        DataPacket loaded = snapshot::readPacketFile(path("bench_snapshot.xml"));
        benchmark::DoNotOptimize(loaded.rows.size());
        // Freeing the loaded rows is kept out of the figure: the packet is emptied while the clock
        // is stopped, so its destructor has no rows left to free once timing resumes.
        state.PauseTiming();
        loaded = {};
        state.ResumeTiming();
    }
    QFile::remove(path("bench_snapshot.xml"));
}

// The program's load of the snapshot file into a cached dataset, with the most heap the load held
// and the heap the loaded dataset holds afterwards; then the most heap its save holds.
void BM_snapshot_load_memory(benchmark::State& state) {
    snapshot::writePacketFile(snapshot::DataPacketSource(packet(rowsOf(state))),
                              path("bench_snapshot.xml"), DataPacketFormat::Xml);
    snapshot::DataSetPacketFile file;
    for (auto _ : state) {
        ClientDataSet dataSet(QStringLiteral("ClientDataSetXML"));
        dataSet.setPacketFile(&file);
        startHeapCount();
        dataSet.loadFromFile(path("bench_snapshot.xml"));
        stopHeapCount();
        state.counters["heap_peak"] = static_cast<double>(heapPeak());
        state.counters["heap_held"] = static_cast<double>(heapHeld());
        if (dataSet.recordCount() != rowsOf(state))
            throw std::runtime_error("snapshot load: wrong row count");
        // The save of the same rows again, as at exit: the most heap it holds beside them.
        startHeapCount();
        dataSet.saveToFile(path("bench_snapshot_saved.xml"), DataPacketFormat::Xml);
        stopHeapCount();
        state.counters["save_heap_peak"] = static_cast<double>(heapPeak());
    }
    QFile::remove(path("bench_snapshot.xml"));
    QFile::remove(path("bench_snapshot_saved.xml"));
}

LIRKO_GROWING_BENCHMARK(BM_bare_save);
LIRKO_GROWING_BENCHMARK(BM_snapshot_save);
LIRKO_GROWING_BENCHMARK(BM_bare_load);
LIRKO_GROWING_BENCHMARK(BM_snapshot_load);
BENCHMARK(BM_snapshot_load_memory)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool snapshotRatios = [] {
    const std::string large = "/" + std::to_string(kLarge);
    addRatio("snapshot_save_1m", "BM_snapshot_save" + large, "BM_bare_save" + large, 1.3);
    addRatio("snapshot_load_1m", "BM_snapshot_load" + large, "BM_bare_load" + large, 0.75);
    addRatio("snapshot_load_memory_1m", "BM_snapshot_load_memory" + large,
             "BM_snapshot_load_memory" + large, 1.3, "heap_peak", "heap_held");
    return true;
}();

} // namespace
} // namespace lirko::bench
