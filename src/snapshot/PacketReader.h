#pragma once

#include "data/dataset/DataPacket.h"
#include "snapshot/PacketReadStopped.h"
#include "snapshot/XmlPacketReader.h"

#include <QByteArray>
#include <atomic>

class QIODevice;

namespace lirko::snapshot {

// Reads a packet in either form, told apart by content. Empty content is a packet without
// fields; anything that is not a packet raises EDBClient, and so does a binary packet that a
// snapshot cannot keep (PacketCheck.h).
DataPacket readPacket(const QByteArray& content);
DataPacket readPacket(QIODevice& device);

// As above; the XML form ends with PacketReadStopped at the next row once `stop` becomes true.
DataPacket readPacket(const QByteArray& content, const std::atomic<bool>& stop);

// As above, with the values checked as `checks` says (a file's content: AsTyped).
DataPacket readPacket(const QByteArray& content, ValueChecks checks,
                      const std::atomic<bool>* stop = nullptr);

} // namespace lirko::snapshot
