#pragma once

#include "data/dataset/DataPacket.h"
#include "snapshot/XmlPacketReader.h"

namespace lirko::snapshot {

// A snapshot is kept as XML at exit, so a packet read in another form is accepted only when its
// XML form reads back: every check of the XML reader applies to it too. Returns the packet as
// its XML form holds it. EDBClient `Invalid data packet: it holds data a snapshot cannot keep
// (<the XML reader's message>)`, or `Invalid data packet: it cannot be kept as XML` when the XML
// form cannot even be written.
DataPacket keptAsSnapshot(const DataPacket& packet, ValueChecks checks = ValueChecks::FormatOnly);

} // namespace lirko::snapshot
