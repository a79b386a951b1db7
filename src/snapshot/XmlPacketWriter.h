#pragma once

#include "snapshot/PacketSource.h"

class QIODevice;

namespace lirko::snapshot {

// Writes the packet in its XML form (docs/snapshot-format.md). False when the device did not
// take all the data.
bool writeXmlPacket(QIODevice& device, const PacketSource& source);

} // namespace lirko::snapshot
