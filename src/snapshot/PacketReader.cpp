#include "snapshot/PacketReader.h"

#include "snapshot/BinaryPacket.h"
#include "snapshot/XmlPacketReader.h"

#include <QIODevice>

namespace lirko::snapshot {

DataPacket readPacket(const QByteArray& content) {
    if (content.isEmpty())
        return {};
    if (isBinaryPacket(content))
        return readBinaryPacket(content);
    return readXmlPacket(content);
}

DataPacket readPacket(QIODevice& device) {
    return readPacket(device.readAll());
}

} // namespace lirko::snapshot
