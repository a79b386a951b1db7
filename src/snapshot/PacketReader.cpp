/*
 * Chooses the parser for a packet held in memory: the binary reader where isBinaryPacket says so,
 * otherwise the quick XML reader and, when that gives nothing, the full one. The public overloads
 * all end in read and differ in the stop flag and the checks; without a checks argument they use
 * FormatOnly.
 */
#include "snapshot/PacketReader.h"

#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketCheck.h"
#include "snapshot/QuickXmlPacketReader.h"
#include "snapshot/XmlPacketReader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace lirko::snapshot {
namespace {

DataPacket read(const QByteArray& content, const std::atomic<bool>* stop, ValueChecks checks) {
    if (content.isEmpty())
        return {};
    if (isBinaryPacket(content))
        return keptAsSnapshot(readBinaryPacket(content), checks);
    qsizetype at = 0;
    const ReadChunk chunks = [&content, &at](char* buffer, std::size_t size) {
        // At the end n falls to 0, which the quick reader takes as the end of the input: 70000
        // bytes give 65536, then 4464, then 0.
        const auto n = std::min(static_cast<qsizetype>(size), content.size() - at);
        std::memcpy(buffer, content.constData() + at, static_cast<std::size_t>(n));
        at += n;
        return static_cast<std::size_t>(n);
    };
    if (auto packet = readQuickXmlPacket(chunks, stop, checks))
        return std::move(*packet);
    return readXmlPacket(content, stop, checks);
}

} // namespace

DataPacket readPacket(const QByteArray& content) {
    return read(content, nullptr, ValueChecks::FormatOnly);
}

DataPacket readPacket(const QByteArray& content, const std::atomic<bool>& stop) {
    return read(content, &stop, ValueChecks::FormatOnly);
}

DataPacket readPacket(const QByteArray& content, ValueChecks checks,
                      const std::atomic<bool>* stop) {
    return read(content, stop, checks);
}

DataPacket readPacket(QIODevice& device) {
    return readPacket(device.readAll());
}

} // namespace lirko::snapshot
