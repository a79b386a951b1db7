// Save and load of a snapshot against a bare QXmlStreamWriter / QXmlStreamReader loop over the
// same rows and values, in the same process.
#include "BenchSupport.h"
#include "snapshot/PacketFile.h"
#include "snapshot/ValueText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace lirko::bench {
namespace {

// One packet per size, made once and kept for the run.
const DataPacket& packet(int rows) {
    static std::map<int, std::unique_ptr<DataPacket>> made;
    auto& p = made[rows];
    if (!p)
        p = std::make_unique<DataPacket>(demoPacket(rows));
    return *p;
}

QString path(const char* name) {
    return QDir::temp().filePath(QString::fromLatin1(name));
}

int rowsOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// The baseline writer: the same elements and values with Qt's own conversions.
void bareWrite(const DataPacket& p, const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Rows"));
    const QString r = QStringLiteral("R"), v = QStringLiteral("V"), n = QStringLiteral("N");
    for (const Row& row : p.rows) {
        const Record& rec = row.current;
        xml.writeStartElement(r);
        xml.writeTextElement(v, QString::number(rec.intValue(0)));
        xml.writeTextElement(v,
                             QString::fromUtf8(rec.bytesValue(1).data(),
                                               static_cast<qsizetype>(rec.bytesValue(1).size())));
        xml.writeTextElement(v,
                             QString::fromUtf8(rec.bytesValue(2).data(),
                                               static_cast<qsizetype>(rec.bytesValue(2).size())));
        xml.writeTextElement(v, QString::number(rec.doubleValue(3), 'g', 17));
        xml.writeTextElement(v, QString::number(rec.intValue(4)));
        const DateTime t = rec.dateTimeValue(5);
        xml.writeTextElement(v, QString::number(t.days) + QLatin1Char('T') +
                                    QString::number(t.fraction));
        if (rec.isNull(6))
            xml.writeEmptyElement(n);
        else
            xml.writeTextElement(
                v, QString::fromUtf8(rec.bytesValue(6).data(),
                                     static_cast<qsizetype>(rec.bytesValue(6).size())));
        xml.writeTextElement(v,
                             QString::fromUtf8(rec.bytesValue(7).data(),
                                               static_cast<qsizetype>(rec.bytesValue(7).size())));
        xml.writeEndElement();
        xml.writeCharacters(QStringLiteral("\n"));
    }
    xml.writeEndDocument();
}

// The baseline reader: every cell's text converted to its value with Qt's own conversions.
std::int64_t bareRead(const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    QXmlStreamReader xml(content);
    std::int64_t sum = 0;
    int column = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("R"))
                column = 0;
            break;
        case QXmlStreamReader::Characters:
            if (xml.isWhitespace())
                break;
            switch (column) {
            case 0:
            case 4:
                sum += xml.text().toLongLong();
                break;
            case 3:
                sum += static_cast<std::int64_t>(xml.text().toDouble());
                break;
            case 5:
                sum += xml.text().left(5).toInt();
                break;
            default:
                sum += xml.text().toUtf8().size();
                break;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("V") || xml.name() == QLatin1String("N"))
                ++column;
            break;
        default:
            break;
        }
    }
    return sum;
}

void BM_bare_save(benchmark::State& state) {
    const DataPacket& p = packet(rowsOf(state));
    for (auto _ : state)
        bareWrite(p, path("bench_bare.xml"));
    QFile::remove(path("bench_bare.xml"));
}

void BM_snapshot_save(benchmark::State& state) {
    const snapshot::DataPacketSource source(packet(rowsOf(state)));
    for (auto _ : state)
        snapshot::writePacketFile(source, path("bench_snapshot.xml"), DataPacketFormat::Xml);
    QFile::remove(path("bench_snapshot.xml"));
}

void BM_bare_load(benchmark::State& state) {
    bareWrite(packet(rowsOf(state)), path("bench_bare.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(path("bench_bare.xml")));
    QFile::remove(path("bench_bare.xml"));
}

void BM_snapshot_load(benchmark::State& state) {
    snapshot::writePacketFile(snapshot::DataPacketSource(packet(rowsOf(state))),
                              path("bench_snapshot.xml"), DataPacketFormat::Xml);
    for (auto _ : state) {
        DataPacket loaded = snapshot::readPacketFile(path("bench_snapshot.xml"));
        benchmark::DoNotOptimize(loaded.rows.size());
        state.PauseTiming();
        loaded = {};
        state.ResumeTiming();
    }
    QFile::remove(path("bench_snapshot.xml"));
}

LIRKO_GROWING_BENCHMARK(BM_bare_save);
LIRKO_GROWING_BENCHMARK(BM_snapshot_save);
LIRKO_GROWING_BENCHMARK(BM_bare_load);
LIRKO_GROWING_BENCHMARK(BM_snapshot_load);

const bool registered = [] {
    const std::string large = "/" + std::to_string(kLarge);
    addRatio("snapshot_save_1m", "BM_snapshot_save" + large, "BM_bare_save" + large, 1.3);
    addRatio("snapshot_load_1m", "BM_snapshot_load" + large, "BM_bare_load" + large, 1.3);
    return true;
}();

} // namespace
} // namespace lirko::bench
