// The quick XML reader against the full one: what it takes is the very packet the full reader
// gives, read in chunks of any size; everything else it leaves to the full reader, so that a
// file's packet, and its error, stay exactly what they were.
#include "PacketTestSupport.h"
#include "core/Exceptions.h"
#include "snapshot/PacketFile.h"
#include "snapshot/PacketReadStopped.h"
#include "snapshot/PacketReader.h"
#include "snapshot/QuickXmlPacketReader.h"
#include "snapshot/XmlPacketReader.h"
#include "snapshot/XmlPacketWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

namespace lirko::snapshot {
namespace {

using namespace testing;

// The content in chunks of at most `chunk` bytes.
ReadChunk chunksOf(const QByteArray& content, std::size_t chunk, qsizetype& at) {
    // Holds references to the content and the position, so both must outlive the returned
    // function. Each call gives the smallest of the buffer size, the chunk and what is left: ten
    // bytes in chunks of four come as 4, 4, 2 and then 0, which marks the end.
    return [&content, chunk, &at](char* buffer, std::size_t size) {
        const auto n =
            std::min({static_cast<qsizetype>(std::min(size, chunk)), content.size() - at});
        std::memcpy(buffer, content.constData() + at, static_cast<std::size_t>(n));
        at += n;
        return static_cast<std::size_t>(n);
    };
}

// An empty result means the quick reader declined the content, which is not an error in itself.
// Each call starts from the first byte.
std::optional<DataPacket> quick(const QByteArray& content, std::size_t chunk = 1 << 20,
                                const std::atomic<bool>* stop = nullptr) {
    qsizetype at = 0;
    return readQuickXmlPacket(chunksOf(content, chunk, at), stop, ValueChecks::AsTyped);
}

// Every kind of value and of change-log entry, a text that travels as base64 and one longer
// than a chunk.
DataPacket everyKind() {
    DataPacket packet;
    packet.fields = {
        field("ID", FieldType::ftInteger, 0, true), field("NIMI", FieldType::ftString, 40),
        field("PITUUS", FieldType::ftFloat),        field("SYNTYNYT", FieldType::ftDateTime),
        field("KUVAUS", FieldType::ftMemo),         field("KUVA", FieldType::ftBlob)};
    packet.fields[4].size = 0;
    packet.statement = QStringLiteral("select * from LIR");
    packet.lcid = 1035;
    // Three times the largest fixed chunk used below, so even there the text crosses several chunk
    // borders.
    const std::string longText(200'000, 'x');
    packet.rows.push_back(plainRow({std::int64_t{1}, text("Bäckström <&> \"ok\""), 1.75, DateTime{},
                                    text(longText), text(std::string("\0\xFF", 2))}));
    packet.rows.push_back(plainRow(
        {std::int64_t{2}, text("a\rb"), Value{}, Value{}, text("rivi 1\nrivi 2\t✓"), Value{}}));
    // The empty text stands beside a null, and -0.0 is in both records, so the two records test
    // the same delicate values as old and as new.
    Row modified = plainRow({std::int64_t{3}, text("uusi"), -0.0, Value{}, text(""), Value{}});
    modified.change = std::make_unique<RowChange>();
    modified.change->status = RowStatus::Modified;
    modified.change->sequence = 2;
    modified.change->assigned = {false, true, false, false, false, false};
    modified.change->original =
        record({std::int64_t{3}, text("vanha"), -0.0, Value{}, text(""), Value{}});
    packet.rows.push_back(std::move(modified));
    // Unlike the modified row, this one gets no assigned marks, so an entry without them is read
    // too.
    Row inserted = plainRow({std::int64_t{4}, text("lisätty"), 1e300, Value{}, Value{}, Value{}});
    inserted.change = std::make_unique<RowChange>();
    inserted.change->status = RowStatus::Inserted;
    inserted.change->sequence = 1;
    packet.rows.push_back(std::move(inserted));
    Row deleted;
    deleted.change = std::make_unique<RowChange>();
    deleted.change->status = RowStatus::Deleted;
    deleted.change->sequence = 3;
    deleted.change->original =
        record({std::int64_t{5}, text("poistettu"), Value{}, Value{}, Value{}, Value{}});
    packet.deleted.push_back(std::move(deleted));
    return packet;
}

QByteArray written(const DataPacket& packet) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(writeXmlPacket(buffer, DataPacketSource(packet)));
    return bytes;
}

TEST(QuickRead, TakesWhatTheWriterWritesInChunksOfAnySize) {
    const QByteArray content = written(everyKind());
    // The full reader's packet is the measure, not everyKind() itself: what matters is that both
    // readers agree.
    const DataPacket full = readXmlPacket(content, nullptr, ValueChecks::AsTyped);
    // Chunks of one byte split tags, references, base64 and multi-byte characters at each possible
    // place, so the reader must carry its state from one chunk to the next.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096},
                                    std::size_t{65536}, static_cast<std::size_t>(content.size())}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        const std::optional<DataPacket> packet = quick(content, chunk);
        ASSERT_TRUE(packet.has_value());
        expectSamePacket(full, *packet);
        EXPECT_EQ(packet->statement, full.statement);
    }
}

TEST(QuickRead, StopsWhenTold) {
    // Set before the read begins. The stop has to arrive as an exception, since an empty result
    // would mean that the full reader should take over.
    const std::atomic<bool> stop{true};
    EXPECT_THROW(quick(written(everyKind()), 4096, &stop), PacketReadStopped);
}

// The message a read gives, or the packet written again.
QByteArray outcome(const std::function<DataPacket()>& read) {
    // Turns both a packet and a failure into bytes, so that two reads can be compared with one ==.
    // Exceptions of other types pass through and fail the test.
    try {
        return written(read());
    } catch (const Exception& error) {
        return error.message().toUtf8();
    }
}

TEST(QuickRead, LeavesAllElseToTheFullReaderWithItsVeryAnswer) {
    const QByteArray plain = written(everyKind());
    // Replaces each occurrence, so "<N/>" changes all the nulls at once. Text that is not found
    // leaves the content as it was.
    const auto replaced = [&plain](const char* from, const char* to) {
        QByteArray content = plain;
        return content.replace(from, to);
    };
    // Some cases are valid XML and others are not; the table need not say which, as only agreement
    // with the full reader counts. Among the values, 4294967296 is one more than 32 bits can hold,
    // the nine words make 44 characters for a field of 40, and the deleted row's sequence is
    // changed to 2, which the modified row already has.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"a comment", replaced("<Rows>", "<!-- rows --><Rows>")},
        {"a CDATA section", replaced("<V>uusi</V>", "<V><![CDATA[uu<si]]></V>")},
        {"carriage returns", QByteArray(plain).replace("\n", "\r\n")},
        {"a byte order mark", "\xEF\xBB\xBF" + plain},
        {"another encoding", replaced("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"")
                                 .replace("lisätty", "lis\xE4tty")},
        {"a namespace", replaced("<LirkoDataPacket ", "<LirkoDataPacket xmlns=\"urn:lirko\" ")},
        {"a prefixed element", replaced("<Rows>", "<x:Rows xmlns:x=\"urn:x\">")},
        {"a blank as a reference", replaced("</Fields>\n", "</Fields>&#32;\n")},
        {"a processing instruction", replaced("<Rows>", "<?lirko rows?><Rows>")},
        {"a document type",
         replaced("<LirkoDataPacket", "<!DOCTYPE x [<!ENTITY e \"v\">]><LirkoDataPacket")},
        {"a line end inside a tag", replaced("<R change=\"modified\"", "<R\nchange=\"modified\"")},
        {"a tab in an attribute", replaced("select * from LIR", "select\t*\tfrom LIR")},
        {"an attribute on a null", replaced("<N/>", "<N x=\"1\"/>")},
        {"a value out of range", replaced("<V>4</V>", "<V>4294967296</V>")},
        {"a text too long",
         replaced("<V>uusi</V>", "<V>uusi uusi uusi uusi uusi uusi uusi uusi uusi</V>")},
        {"too few cells", replaced("<V>poistettu</V>", "")},
        {"a sequence used twice", replaced("sequence=\"3\"", "sequence=\"2\"")},
        {"a newer version", replaced("version=\"1\" lcid", "version=\"2\" lcid")},
        {"cut short", plain.left(plain.size() / 2)},
        {"not XML", "this is not a packet"},
    };
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lir.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Catches a replacement that found nothing, for instance after a change of the writer's
        // layout; the case would otherwise test the plain content.
        ASSERT_NE(c.content, plain);
        // Declining must show as an empty result, not as an exception, or the full reader would
        // not get its turn.
        EXPECT_FALSE(quick(c.content, 4096).has_value());
        const QByteArray full =
            outcome([&] { return readXmlPacket(c.content, nullptr, ValueChecks::AsTyped); });
        // readPacket is given the same content and must end with the same packet or message, so a
        // caller cannot tell that a quick attempt came first.
        EXPECT_EQ(outcome([&] { return readPacket(c.content, ValueChecks::AsTyped); }), full);
        // A file is read as it streams in, by the full reader too: the same answer.
        QFile out(file);
        // All cases share one file name, so the old content is cut off first; otherwise a shorter
        // case would keep the tail of a longer one. The file is closed before the read so that all
        // its bytes are on disk.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        EXPECT_EQ(outcome([&] { return readPacketFile(file); }), full);
    }
}

} // namespace
} // namespace lirko::snapshot
