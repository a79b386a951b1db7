#pragma once

#include "data/dataset/DataPacket.h"
#include "snapshot/XmlPacketReader.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

namespace lirko::snapshot {

// Fills `buffer` with at most `size` further bytes of the content; 0 at its end.
using ReadChunk = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads a packet in its XML form as this program writes it, chunk by chunk into the rows, with
// expat: the same packet the full reader (readXmlPacket) gives, in a fraction of its time. It
// takes only plain content (UTF-8, no comments, processing instructions, CDATA sections,
// namespaces, carriage returns, line ends inside tags or markup the packet has no place for)
// that fits every rule; anything else, a fault above all, gives nothing, and the full reader
// reads the content again for its exact answer. PacketReadStopped once `stop` becomes true.
std::optional<DataPacket> readQuickXmlPacket(const ReadChunk& read, const std::atomic<bool>* stop,
                                             ValueChecks checks);

} // namespace lirko::snapshot
