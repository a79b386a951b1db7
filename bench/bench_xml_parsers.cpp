// The XML pull and push parsers at hand, each on its own over the same snapshot file read in
// chunks: the toolkit's stream reader, expat and libxml2's text reader. Each touches every text
// and counts the elements; nothing is converted. The figures chose the snapshot's parser.
#include "BenchSupport.h"
#include "snapshot/PacketFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <expat.h>
#include <libxml/xmlreader.h>

namespace lirko::bench {
namespace {

// Walks one snapshot file with three XML parsers and registers the expat and libxml2 times against
// the Qt reader's. Each benchmark writes the file before timing, then in each pass opens it, sets
// up a new parser, runs to the end and releases the parser, and removes the file last. They share
// a single path, so they must run one after another. The sums are in different units, UTF-16 units
// for Qt and bytes for the others, and are not comparable.
QString parserFile() {
    return QDir::temp().filePath(QStringLiteral("bench_parsers.xml"));
}

// Written anew on each call, since every benchmark removes the file when it ends.
void writeParserFile(int rows) {
    snapshot::writePacketFile(snapshot::DataPacketSource(demoPacket(rows)), parserFile(),
                              DataPacketFormat::Xml);
}

void BM_parser_qt(benchmark::State& state) {
    writeParserFile(rowsOf(state));
    for (auto _ : state) {
        QFile file(parserFile());
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&file);
        std::int64_t sum = 0;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // An element with two attributes adds 3: one for each attribute and one for
                // itself.
                sum += xml.attributes().size() + 1;
                break;
            case QXmlStreamReader::Characters:
                sum += xml.text().size();
                break;
            default:
                break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    QFile::remove(parserFile());
}

// Reached through expat's user data pointer, because handlers passed as C function pointers cannot
// capture a local sum.
struct ExpatSum {
    std::int64_t sum = 0;
};

void BM_parser_expat(benchmark::State& state) {
    writeParserFile(rowsOf(state));
    for (auto _ : state) {
        QFile file(parserFile());
        file.open(QIODevice::ReadOnly);
        XML_Parser parser = XML_ParserCreate("UTF-8");
        ExpatSum counted;
        XML_SetUserData(parser, &counted);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char*, const XML_Char** attributes) {
                auto* s = static_cast<ExpatSum*>(data);
                // The array alternates names and values and ends with a null, so a step of two
                // counts attributes: two of them take four entries and add 2.
                for (; *attributes; attributes += 2)
                    ++s->sum;
                ++s->sum;
            },
            nullptr);
        // The length is in bytes, and expat may deliver one text in several calls, which leaves
        // the sum unchanged.
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            static_cast<ExpatSum*>(data)->sum += length;
        });
        for (;;) {
            // Reading straight into expat's own buffer saves a copy; a buffer must be requested
            // again before each parse call.
            void* buffer = XML_GetBuffer(parser, 65536);
            const auto got = file.read(static_cast<char*>(buffer), 65536);
            // The empty read is still passed on, as the final piece, so expat can finish the
            // document. A file of 100,000 bytes goes in as 65,536, 34,464 and 0.
            if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK ||
                got == 0)
                break;
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counted.sum);
    }
    QFile::remove(parserFile());
}

void BM_parser_libxml2(benchmark::State& state) {
    writeParserFile(rowsOf(state));
    const QByteArray name = QFile::encodeName(parserFile());
    for (auto _ : state) {
        // With no encoding given, libxml2 takes it from the document; the option lifts its
        // built-in size limits.
        xmlTextReaderPtr reader = xmlReaderForFile(name.constData(), nullptr, XML_PARSE_HUGE);
        std::int64_t sum = 0;
        // Read gives 1 for a node, 0 at the end and -1 on an error, so either of the last two ends
        // the loop.
        while (xmlTextReaderRead(reader) == 1) {
            switch (xmlTextReaderNodeType(reader)) {
            case XML_READER_TYPE_ELEMENT:
                sum += xmlTextReaderAttributeCount(reader) + 1;
                // The reader has to stand on an attribute before its value can be read. The value
                // belongs to the reader, so it is not freed here.
                while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                    sum += xmlStrlen(xmlTextReaderConstValue(reader));
                break;
            case XML_READER_TYPE_TEXT:
                sum += xmlStrlen(xmlTextReaderConstValue(reader));
                break;
            default:
                break;
            }
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(sum);
    }
    QFile::remove(parserFile());
}

LIRKO_GROWING_BENCHMARK(BM_parser_qt);
LIRKO_GROWING_BENCHMARK(BM_parser_expat);
LIRKO_GROWING_BENCHMARK(BM_parser_libxml2);

const bool parserRatios = [] {
    const std::string large = "/" + std::to_string(kLarge);
    addRatio("parser_expat_1m", "BM_parser_expat" + large, "BM_parser_qt" + large, 0);
    addRatio("parser_libxml2_1m", "BM_parser_libxml2" + large, "BM_parser_qt" + large, 0);
    return true;
}();

} // namespace
} // namespace lirko::bench
