// A save that tells its progress writes the very bytes of one that does not, and tells the rows
// as the writer reaches them; a read told to stop stops.
#include "PacketTestSupport.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/DataSetPacketFile.h"
#include "snapshot/PacketReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <vector>

namespace lirko::snapshot {
namespace {

using namespace testing;

// More rows than one progress step, texts in several character sets, nulls, a change log.
DataPacket manyRows(int rows) {
    DataPacket packet;
    packet.fields = {field("ID", FieldType::ftInteger), field("NIMI", FieldType::ftString, 40),
                     field("ARVO", FieldType::ftFloat), field("MUISTIO", FieldType::ftMemo)};
    const char* texts[] = {"Bäckström",
                           "B\xe4"
                           "ckstr\xf6m",
                           "😀 €", "", "a\r\nb\x01"};
    for (int i = 0; i < rows; ++i) {
        packet.rows.push_back(plainRow({std::int64_t{i}, text(texts[i % 5]), 0.1 * i,
                                        i % 3 == 0 ? Value{} : text(texts[(i + 1) % 5])}));
    }
    return packet;
}

TEST(SaveProgress, ASaveThatTellsItsProgressWritesTheSameBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kRows = 10'000;
    DataSetPacketFile file;
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setPacketFile(&file);
    set.openPacket(manyRows(kRows));
    // A change log as a cache at exit holds: an edit, an insertion, a deletion.
    set.setRecNo(5);
    set.edit();
    set.fieldByName(QStringLiteral("NIMI")).setValue(text("muutettu ä"));
    set.post();
    set.setRecNo(kRows / 2);
    set.deleteRecord();
    set.insert();
    set.fieldByName(QStringLiteral("ID")).setValue(std::int64_t{-1});
    set.post();
    for (const auto format : {DataPacketFormat::Xml, DataPacketFormat::Binary}) {
        SCOPED_TRACE(format == DataPacketFormat::Xml ? "XML" : "binary");
        const QString quiet = dir.filePath(QStringLiteral("quiet.cds"));
        const QString told = dir.filePath(QStringLiteral("told.cds"));
        file.setWriteProgress({});
        set.saveToFile(quiet, format);
        std::vector<std::int64_t> progress;
        file.setWriteProgress([&](std::int64_t rows) { progress.push_back(rows); });
        set.saveToFile(told, format);
        file.setWriteProgress({});
        const QByteArray written = contentOf(told);
        EXPECT_GT(written.size(), kRows * 10);
        EXPECT_TRUE(written == contentOf(quiet)) << "the bytes differ";
        // Told from the first row on, in steps, never beyond the rows there are.
        ASSERT_GE(progress.size(), 2u);
        EXPECT_EQ(progress.front(), 0);
        for (std::size_t i = 1; i < progress.size(); ++i)
            EXPECT_GT(progress[i], progress[i - 1]);
        EXPECT_LT(progress.back(), set.recordCount());
        EXPECT_GT(progress.back(), set.recordCount() / 2);
    }
}

TEST(SaveProgress, AReadToldToStopStopsAtTheNextRow) {
    DataSetPacketFile file;
    ClientDataSet set(QStringLiteral("ClientDataSetXML"));
    set.setPacketFile(&file);
    const DataPacket packet = manyRows(100);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lir.xml"));
    set.openPacket(manyRows(100));
    ASSERT_EQ(set.recordCount(), 100);
    set.saveToFile(path, DataPacketFormat::Xml);
    const QByteArray content = contentOf(path);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "told to stop" : "not told");
        const std::atomic<bool> flag{stop};
        if (stop)
            EXPECT_THROW(readPacket(content, flag), PacketReadStopped);
        else
            expectSamePacket(packet, readPacket(content, flag));
    }
}

} // namespace
} // namespace lirko::snapshot
