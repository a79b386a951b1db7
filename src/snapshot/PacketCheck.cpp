#include "snapshot/PacketCheck.h"

#include "core/Exceptions.h"
#include "snapshot/PacketSource.h"
#include "snapshot/XmlPacketReader.h"
#include "snapshot/XmlPacketWriter.h"

#include <QBuffer>

namespace lirko::snapshot {

// Packets of another form are rare and the program never saves its snapshot in one, so the
// extra pass costs nothing in practice.
DataPacket keptAsSnapshot(const DataPacket& packet, ValueChecks checks) {
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    if (!writeXmlPacket(xml, DataPacketSource(packet)))
        throw EDBClient(QStringLiteral("Invalid data packet: it cannot be kept as XML"));
    try {
        return readXmlPacket(xml.data(), nullptr, checks);
    } catch (const EDBClient& error) {
        throw EDBClient(QStringLiteral("Invalid data packet: it holds data a snapshot cannot "
                                       "keep (%1)")
                            .arg(error.message()));
    }
}

} // namespace lirko::snapshot
