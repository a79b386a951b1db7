#pragma once

#include "data/dataset/DataPacket.h"
#include "snapshot/PacketInput.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace lirko::snapshot {

// A packet file read and parsed on a thread of its own from construction on, so that the parse
// overlaps whatever the program does before it needs the packet.
//
// The read that counts still happens when the packet is needed (readPacketFile with packetFor as
// its parser, under the usual lock and with the usual errors); the preloaded result stands in for
// the parse only when the file then holds exactly the bytes the preload parsed. A file changed,
// replaced, removed or held by another Lirko in between thus gives what that read gives alone.
// The preload itself takes no lock, so it keeps no other Lirko out.
class PacketPreload {
public:
    // The name is resolved against the working directory now.
    explicit PacketPreload(const QString& fileName);
    // Stops a parse that nobody will take and waits for the thread.
    ~PacketPreload();
    PacketPreload(const PacketPreload&) = delete;
    PacketPreload& operator=(const PacketPreload&) = delete;

    const QString& path() const { return path_; }

    // True once the read and the parse are done; waits at most `milliseconds` for that.
    bool waitFor(int milliseconds);

    // The packet the open file gives: the preloaded one when the file is the one the preload
    // read and holds the very bytes it read (its length and CRC-32C; or its error again, when
    // the content is not a packet), otherwise parsed now. Waits for the thread; the preload lets
    // go of its packet either way.
    DataPacket packetFor(PacketInput& input);
    // As above for content in memory, told apart by its length and CRC-32C alone.
    DataPacket packetFor(const QByteArray& content);

private:
    // What the preload read: which file, and the bytes it held.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        PacketInput::Digest digest;
    };
    void run();
    std::optional<Identity> read(DataPacket& packet, std::exception_ptr& error);
    // The preload's outcome, taken once; none when it read nothing that can stand in.
    std::optional<Identity> take(DataPacket& packet, std::exception_ptr& error);

    const QString path_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::optional<Identity> read_; // none when the file could not be read
    DataPacket packet_;
    std::exception_ptr error_; // the error the content gave
    std::thread thread_;       // last: it starts once everything above exists
};

} // namespace lirko::snapshot
