// The snapshot loader on any file content: it either rejects the content with EDBClient (or
// another of the system's errors) or gives a packet that saves and loads again unchanged in
// both forms; with the values checked as a file's are, it refuses or gives the same packet. The
// quick XML reader, fed in chunks of any size, takes nothing the full reader would not take in
// the very same form.
#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "data/dataset/FieldText.h"
#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketReader.h"
#include "snapshot/QuickXmlPacketReader.h"
#include "snapshot/XmlPacketReader.h"
#include "snapshot/XmlPacketWriter.h"

#include <QBuffer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

using namespace lirko;
using namespace lirko::snapshot;

namespace {

QByteArray written(const DataPacket& packet, bool xml) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const DataPacketSource source(packet);
    LIRKO_FUZZ_CHECK(xml ? writeXmlPacket(buffer, source) : writeBinaryPacket(buffer, source));
    return bytes;
}

void checkSameShape(const DataPacket& a, const DataPacket& b) {
    LIRKO_FUZZ_CHECK(a.fields == b.fields);
    LIRKO_FUZZ_CHECK(a.rows.size() == b.rows.size());
    LIRKO_FUZZ_CHECK(a.deleted.size() == b.deleted.size());
}

// What the quick reader takes must be what the full reader gives, checks or none.
void checkQuickAsFull(const QByteArray& content, std::size_t chunk, ValueChecks checks) {
    qsizetype at = 0;
    const ReadChunk chunks = [&](char* buffer, std::size_t size) {
        const auto n = std::min(
            {static_cast<qsizetype>(size), static_cast<qsizetype>(chunk), content.size() - at});
        std::memcpy(buffer, content.constData() + at, static_cast<std::size_t>(n));
        at += n;
        return static_cast<std::size_t>(n);
    };
    const std::optional<DataPacket> quick = readQuickXmlPacket(chunks, nullptr, checks);
    if (!quick)
        return;
    try {
        const DataPacket full = readXmlPacket(content, nullptr, checks);
        checkSameShape(*quick, full);
        LIRKO_FUZZ_CHECK(written(*quick, true) == written(full, true));
    } catch (const Exception& error) {
        std::fprintf(stderr, "the quick reader took what the full one refuses: %s\n", error.what());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!content.isEmpty() && !isBinaryPacket(content)) {
        // Chunk boundaries anywhere: from a byte at a time to the whole at once.
        const std::size_t chunk = 1 + static_cast<std::size_t>(data[size - 1]) * 64;
        checkQuickAsFull(content, chunk, ValueChecks::FormatOnly);
        checkQuickAsFull(content, chunk % 7 + 1, ValueChecks::AsTyped);
    }
    DataPacket packet;
    try {
        packet = readPacket(content);
    } catch (const Exception&) {
        return 0;
    }
    // A file is read with every value checked against its field: that read refuses, or takes
    // the very packet the format alone gives. Every cell of what it takes can be shown, as the
    // grid and the HTML page show it (they only ever show what a file's load took).
    try {
        const DataPacket checked = readPacket(content, ValueChecks::AsTyped);
        checkSameShape(packet, checked);
        for (const Row& row : checked.rows) {
            for (std::size_t c = 0; c < checked.fields.size(); ++c) {
                const FieldDef& def = checked.fields[c];
                const Value value = row.current.value(static_cast<int>(c), slotKind(def.type));
                (void)fieldDisplayText(def, value);
                (void)fieldEditText(def, value);
            }
        }
    } catch (const Exception&) {
    }
    // What was accepted must survive the save at exit and the load at the next start.
    for (const bool xml : {true, false}) {
        const QByteArray again = written(packet, xml);
        try {
            const DataPacket reread = readPacket(again);
            checkSameShape(packet, reread);
            LIRKO_FUZZ_CHECK(written(reread, xml) == again);
        } catch (const Exception& error) {
            std::fprintf(stderr, "a saved packet does not load: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
