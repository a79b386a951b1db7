#include "snapshot/PacketReader.h"

#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketCheck.h"
#include "snapshot/XmlPacketReader.h"

#include <QIODevice>

namespace lirko::snapshot {
namespace {

DataPacket read(const QByteArray& content, const std::atomic<bool>* stop, ValueChecks checks) {
    if (content.isEmpty())
        return {};
    if (isBinaryPacket(content))
        return keptAsSnapshot(readBinaryPacket(content), checks);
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
