#pragma once

#include "data/dataset/DataPacket.h"
#include "snapshot/QuickXmlPacketReader.h"
#include "snapshot/XmlPacketReader.h"

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <optional>

namespace lirko::snapshot {

// A read of the file failed after it was opened: the system's error number.
struct PacketInputError {
    int error = 0;
};

// An open packet file as a read goes through it: from its first byte as often as a reader asks,
// a chunk at a time, so that no read holds the file's whole content beside its rows.
class PacketInput {
public:
    explicit PacketInput(int fd) : fd_(fd) {}

    // The content from its first byte; each call starts again. Raises PacketInputError.
    ReadChunk fromStart();
    // The whole content in memory (the binary form is read so).
    QByteArray wholeContent();

    // The content's length and CRC-32C: what a read through the file to its end found, or
    // read through once more for it now.
    struct Digest {
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        bool operator==(const Digest&) const = default;
    };
    Digest digest();

    int descriptor() const { return fd_; }

private:
    const int fd_;
    std::optional<Digest> digest_;
};

// Reads the packet the file holds, in either form: the XML form with the quick reader and,
// where that does not take it, with the full reader for the exact answer. As readPacket does
// with the whole content.
DataPacket readPacket(PacketInput& input, ValueChecks checks,
                      const std::atomic<bool>* stop = nullptr);

} // namespace lirko::snapshot
