#pragma once

#include "data/dataset/DataPacket.h"

#include <QByteArray>
#include <atomic>

class QIODevice;

namespace lirko::snapshot {

// How far a read trusts a packet's values. A file anyone may have written is read AsTyped: every
// value must also fit its field as a typed value must (its range, its size), or the packet is
// refused with the row and the field named.
enum class ValueChecks : bool { FormatOnly, AsTyped };

// Reads a packet in its XML form. Content that is not such a packet raises EDBClient with what
// is wrong and the line and column where it was found. When `stop` is given and becomes true,
// the read ends at the next row with PacketReadStopped.
DataPacket readXmlPacket(const QByteArray& content, const std::atomic<bool>* stop = nullptr,
                         ValueChecks checks = ValueChecks::FormatOnly);
// As above, the content read from `device` as the read goes.
DataPacket readXmlPacket(QIODevice& device, const std::atomic<bool>* stop, ValueChecks checks);

} // namespace lirko::snapshot
