#pragma once

#include "data/dataset/DataPacket.h"

#include <QByteArray>
#include <atomic>

class QIODevice;

namespace lirko::snapshot {

// Reads a packet in either form, told apart by content. Empty content is a packet without
// fields; anything that is not a packet raises EDBClient.
DataPacket readPacket(const QByteArray& content);
DataPacket readPacket(QIODevice& device);

// Raised by a read that was told to stop before it ended; it carries no message, as nobody is
// waiting for the packet any more.
struct PacketReadStopped {};

// As above; the XML form ends with PacketReadStopped at the next row once `stop` becomes true.
DataPacket readPacket(const QByteArray& content, const std::atomic<bool>& stop);

} // namespace lirko::snapshot
