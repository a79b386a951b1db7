// A snapshot of many fields: the load of a file of 20,000 / 60,000 / 200,000 fields (one row,
// every field an integer or a text) against a bare QXmlStreamReader pass over the same file that
// reads every element and attribute, in the same process. The load's time per field stays flat
// when the read is linear in the file's size.
#include "BenchSupport.h"
#include "snapshot/PacketFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace lirko::bench {
namespace {

// Times the load of one file per field count two ways, through readPacketFile and through a bare
// token loop, and registers ratios between the two. Both benchmarks get their path from wideFile
// before their timed loop, and the first to ask for a size has the file built and written, so
// neither depends on the other having run. Both report fields as items, which lets the rate at one
// size be set against the rate at another.
QString widePath(int fields) {
    return QDir::temp().filePath(QStringLiteral("bench_wide_%1.xml").arg(fields));
}

// Written once per size and kept for the run.
const QString& wideFile(int fields) {
    static std::map<int, QString> made;
    // A size not seen yet gets an empty entry here, and assigning to the reference stores its path
    // in the map. Map nodes never move, so the returned reference stays good when other sizes are
    // added.
    QString& path = made[fields];
    if (path.isEmpty()) {
        path = widePath(fields);
        DataPacket packet;
        RecordWriter writer(fields);
        for (int i = 0; i < fields; ++i) {
            FieldDef def;
            def.name = QStringLiteral("F%1").arg(i);
            // Even fields are integers and odd ones texts, and the value written below must follow
            // the same parity as the type. The longest text, "text 199999" in the last field of
            // the largest file, is 11 bytes and fits the size of 20.
            def.type = i % 2 == 0 ? FieldType::ftInteger : FieldType::ftString;
            def.size = i % 2 == 0 ? 0 : 20;
            packet.fields.push_back(std::move(def));
            if (i % 2 == 0)
                writer.setInt(i, i);
            else
                writer.setBytes(i, "text " + std::to_string(i));
        }
        Row row;
        row.current = writer.finish();
        packet.rows.push_back(std::move(row));
        snapshot::writePacketFile(snapshot::DataPacketSource(packet), path, DataPacketFormat::Xml);
    }
    return path;
}

void BM_bare_load_wide(benchmark::State& state) {
    const QString& path = wideFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opening and reading stay inside the timed loop because the snapshot load also starts
        // from a path.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray content = file.readAll();
        QXmlStreamReader xml(content);
        std::int64_t seen = 0;
        while (!xml.atEnd()) {
            // Attribute lists and texts are asked for on each token, so the reader has to hand
            // them over; the sum only keeps that work from being dropped.
            if (xml.readNext() == QXmlStreamReader::StartElement)
                seen += xml.attributes().size();
            else if (xml.isCharacters())
                seen += xml.text().size();
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_snapshot_load_wide(benchmark::State& state) {
    const QString& path = wideFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The packet is freed at the end of each pass with the clock running, so its release
        // counts as part of the load.
        DataPacket loaded = snapshot::readPacketFile(path);
        benchmark::DoNotOptimize(loaded.fields.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define LIRKO_WIDE_BENCHMARK(bm)                                                                   \
    BENCHMARK(bm)                                                                                  \
        ->Arg(20'000)                                                                              \
        ->Arg(60'000)                                                                              \
        ->Arg(200'000)                                                                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->DisplayAggregatesOnly(true)                                                              \
        ->UseRealTime()

LIRKO_WIDE_BENCHMARK(BM_bare_load_wide);
LIRKO_WIDE_BENCHMARK(BM_snapshot_load_wide);

const bool wideRatios = [] {
    // The number after the slash is the Arg of the run, so it has to change together with the
    // sizes in LIRKO_WIDE_BENCHMARK.
    addRatio("snapshot_load_wide_20k", "BM_snapshot_load_wide/20000", "BM_bare_load_wide/20000", 0);
    addRatio("snapshot_load_wide_200k", "BM_snapshot_load_wide/200000", "BM_bare_load_wide/200000",
             3);
    return true;
}();

} // namespace
} // namespace lirko::bench
