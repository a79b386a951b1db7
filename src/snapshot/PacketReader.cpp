#include "snapshot/PacketReader.h"

#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketCheck.h"
#include "snapshot/XmlPacketReader.h"

#include <QIODevice>

namespace lirko::snapshot {
namespace {

DataPacket read(const QByteArray& content, const std::atomic<bool>* stop) {
    if (content.isEmpty())
        return {};
    if (isBinaryPacket(content))
        return keptAsSnapshot(readBinaryPacket(content));
    return readXmlPacket(content, stop);
}

} // namespace

DataPacket readPacket(const QByteArray& content) {
    return read(content, nullptr);
}

DataPacket readPacket(const QByteArray& content, const std::atomic<bool>& stop) {
    return read(content, &stop);
}

DataPacket readPacket(QIODevice& device) {
    return readPacket(device.readAll());
}

} // namespace lirko::snapshot
