#pragma once

#include "data/dataset/DataPacket.h"

#include <QByteArray>
#include <atomic>

namespace lirko::snapshot {

// Reads a packet in its XML form. Content that is not such a packet raises EDBClient with what
// is wrong and the line and column where it was found. When `stop` is given and becomes true,
// the read ends at the next row with PacketReadStopped.
DataPacket readXmlPacket(const QByteArray& content, const std::atomic<bool>* stop = nullptr);

} // namespace lirko::snapshot
