/*
 * Feeds an open packet file to the parsers chunk by chunk and keeps a running length and CRC-32C
 * of what passes. fromStart rewinds the descriptor and returns the reading function that
 * wholeContent, digest and readPacket are built on. readPacket looks at up to 16 bytes, then
 * rewinds again for the binary reader, the quick XML reader or the full one. They all share one
 * file offset, so a function from an earlier fromStart must not be used after a later call.
 */
#include "snapshot/PacketInput.h"

#include "core/Exceptions.h"
#include "snapshot/BinaryPacket.h"
#include "snapshot/Crc32c.h"
#include "snapshot/PacketReader.h"

#include <QIODevice>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace lirko::snapshot {
namespace {

// The content as a device for the toolkit's reader; a failed read ends it and is kept.
class ChunkDevice final : public QIODevice {
public:
    explicit ChunkDevice(ReadChunk read) : read_(std::move(read)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    const std::optional<PacketInputError>& failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 size) override {
        if (failure_)
            return -1;
        try {
            return static_cast<qint64>(read_(data, static_cast<std::size_t>(size)));
        } catch (const PacketInputError& error) {
            failure_ = error;
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    ReadChunk read_;
    std::optional<PacketInputError> failure_;
};

} // namespace

ReadChunk PacketInput::fromStart() {
    if (::lseek(fd_, 0, SEEK_SET) < 0)
        throw PacketInputError{errno};
    // Held by pointer, so that copies of the returned function go on with one running digest.
    auto sofar = std::make_shared<Digest>();
    return [this, sofar](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw PacketInputError{errno};
            }
            const auto bytes = static_cast<std::size_t>(got);
            sofar->crc = crc32c(sofar->crc, buffer, bytes);
            sofar->size += bytes;
            // Only a read of 0 bytes into a nonempty buffer is the end of the file. The digest is
            // set then, so a pass given up halfway leaves digest_ as it was.
            if (bytes == 0 && size > 0)
                digest_ = *sofar;
            return bytes;
        }
    };
}

QByteArray PacketInput::wholeContent() {
    const ReadChunk read = fromStart();
    QByteArray content;
    char chunk[65536];
    while (const std::size_t got = read(chunk, sizeof chunk))
        content.append(chunk, static_cast<qsizetype>(got));
    return content;
}

PacketInput::Digest PacketInput::digest() {
    // An earlier pass that reached the end has already filled digest_. Otherwise the loop runs to
    // the end, which sets it, or throws.
    if (!digest_) {
        const ReadChunk read = fromStart();
        char chunk[65536];
        while (read(chunk, sizeof chunk) > 0) {
        }
    }
    return *digest_;
}

DataPacket readPacket(PacketInput& input, ValueChecks checks, const std::atomic<bool>* stop) {
    char head[16];
    std::size_t got = 0;
    {
        const ReadChunk read = input.fromStart();
        // One read may bring fewer bytes than asked, so the head is gathered until it is full or
        // the file ends.
        while (got < sizeof head) {
            const std::size_t more = read(head + got, sizeof head - got);
            if (more == 0)
                break;
            got += more;
        }
    }
    if (got == 0)
        return {};
    if (isBinaryPacket(QByteArray::fromRawData(head, static_cast<qsizetype>(got))))
        return readPacket(input.wholeContent(), checks, stop);
    if (auto packet = readQuickXmlPacket(input.fromStart(), stop, checks))
        return std::move(*packet);
    ChunkDevice device(input.fromStart());
    try {
        return readXmlPacket(device, stop, checks);
    } catch (const Exception&) {
        // The file, not its content, failed: as a read that cannot open it.
        if (device.failure())
            throw *device.failure();
        throw;
    }
}

} // namespace lirko::snapshot
