/*
 * Parses a packet file on a background thread and hands the result over only when the content
 * asked for later matches it. read notes the file's identity around the parse, run publishes
 * identity, packet and error under the mutex, and take empties all three once done_ is set. Both
 * packetFor overloads wait in take, compare, and parse the given content themselves when there is
 * no match. A second packetFor call finds nothing left to take and so parses anew.
 */
#include "snapshot/PacketPreload.h"

#include "core/Exceptions.h"
#include "snapshot/Crc32c.h"
#include "snapshot/PacketFile.h"
#include "snapshot/PacketReader.h"

#include <QFile>
#include <QScopeGuard>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace lirko::snapshot {
namespace {

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

PacketPreload::PacketPreload(const QString& fileName) : path_(absoluteFileName(fileName)) {
    // When the thread cannot start, done_ is set without the lock, as no other thread can use the
    // object yet. take then returns at once with no identity.
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the read when the packet is needed does it all.
        done_ = true;
    }
}

PacketPreload::~PacketPreload() {
    // The flag is set before the join so that a running XML parse can end early. A thread still
    // joinable at its destruction would terminate the program.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

// The file read and parsed without the read lock; none when it cannot be read, or changed while
// it was read.
std::optional<PacketPreload::Identity> PacketPreload::read(DataPacket& packet,
                                                           std::exception_ptr& error) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    struct stat before {};
    if (::fstat(fd, &before) != 0 || S_ISDIR(before.st_mode))
        return std::nullopt;
    PacketInput input(fd);
    Identity identity;
    try {
        // The inner handler keeps an Exception as the result for these bytes. PacketReadStopped,
        // PacketInputError and std::bad_alloc go past it to the outer one, which drops everything.
        try {
            packet = readPacket(input, ValueChecks::AsTyped, &stop_);
        } catch (const Exception&) {
            // The content's own fault: the same bytes give the same error later.
            error = std::current_exception();
        }
        // After a parse that ended early this reads the file through once more, so that an error
        // is tied to the whole content too.
        identity.digest = input.digest();
    } catch (...) {
        // Stopped, unreadable, or out of memory now: nothing to stand in for a later parse.
        packet = {};
        error = nullptr;
        return std::nullopt;
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0 || after.st_size != before.st_size ||
        !sameTime(after.st_mtim, before.st_mtim) || !sameTime(after.st_ctim, before.st_ctim)) {
        packet = {};
        error = nullptr;
        return std::nullopt;
    }
    identity.device = after.st_dev;
    identity.inode = after.st_ino;
    identity.size = after.st_size;
    identity.modified = after.st_mtim;
    identity.changed = after.st_ctim;
    return identity;
}

void PacketPreload::run() {
    DataPacket packet;
    std::exception_ptr error;
    std::optional<Identity> identity = read(packet, error);
    // The lock is taken only after the parse, so waitFor can run into its time limit meanwhile.
    const std::lock_guard lock(mutex_);
    read_ = std::move(identity);
    packet_ = std::move(packet);
    error_ = std::move(error);
    done_ = true;
    doneChanged_.notify_all();
}

bool PacketPreload::waitFor(int milliseconds) {
    std::unique_lock lock(mutex_);
    return doneChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [this] { return done_; });
}

std::optional<PacketPreload::Identity> PacketPreload::take(DataPacket& packet,
                                                           std::exception_ptr& error) {
    std::unique_lock lock(mutex_);
    doneChanged_.wait(lock, [this] { return done_; });
    packet = std::exchange(packet_, DataPacket{});
    error = std::exchange(error_, nullptr);
    return std::exchange(read_, std::nullopt);
}

DataPacket PacketPreload::packetFor(PacketInput& input) {
    DataPacket packet;
    std::exception_ptr error;
    const std::optional<Identity> preloaded = take(packet, error);
    struct stat info {};
    // The fstat comparisons stand first: the digest, which may need a pass through the whole file,
    // is asked for only when they all hold.
    const bool same =
        preloaded && ::fstat(input.descriptor(), &info) == 0 && info.st_dev == preloaded->device &&
        info.st_ino == preloaded->inode && info.st_size == preloaded->size &&
        sameTime(info.st_mtim, preloaded->modified) && sameTime(info.st_ctim, preloaded->changed) &&
        input.digest() == preloaded->digest;
    if (!same) {
        packet = {};
        return readPacket(input, ValueChecks::AsTyped);
    }
    if (error)
        std::rethrow_exception(error);
    return packet;
}

DataPacket PacketPreload::packetFor(const QByteArray& content) {
    DataPacket packet;
    std::exception_ptr error;
    const std::optional<Identity> preloaded = take(packet, error);
    const PacketInput::Digest digest{
        static_cast<std::uint64_t>(content.size()),
        crc32c(0, content.constData(), static_cast<std::size_t>(content.size()))};
    if (!preloaded || preloaded->digest != digest) {
        packet = {};
        return readPacket(content, ValueChecks::AsTyped);
    }
    if (error)
        std::rethrow_exception(error);
    return packet;
}

} // namespace lirko::snapshot
