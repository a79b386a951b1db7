#include "snapshot/PacketPreload.h"

#include "core/Exceptions.h"
#include "snapshot/PacketFile.h"
#include "snapshot/PacketReader.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace lirko::snapshot {
namespace {

// The file's whole content, or nothing when it cannot be read; without the read lock.
std::optional<QByteArray> readUnlocked(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    const int error = readWholeFile(fd, bytes);
    ::close(fd);
    if (error != 0)
        return std::nullopt;
    return bytes;
}

} // namespace

PacketPreload::PacketPreload(const QString& fileName) : path_(absoluteFileName(fileName)) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the read when the packet is needed does it all.
        done_ = true;
    }
}

PacketPreload::~PacketPreload() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void PacketPreload::run() {
    std::optional<QByteArray> content = readUnlocked(path_);
    DataPacket packet;
    std::exception_ptr error;
    if (content) {
        try {
            packet = readPacket(*content, ValueChecks::AsTyped, &stop_);
        } catch (const Exception&) {
            // The content's own fault: the same bytes give the same error later.
            error = std::current_exception();
        } catch (...) {
            // Stopped, or out of memory now: nothing to stand in for a later parse.
            content.reset();
            packet = {};
        }
    }
    const std::lock_guard lock(mutex_);
    content_ = std::move(content);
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

DataPacket PacketPreload::packetFor(const QByteArray& content) {
    std::unique_lock lock(mutex_);
    doneChanged_.wait(lock, [this] { return done_; });
    std::optional<QByteArray> preloaded = std::exchange(content_, std::nullopt);
    DataPacket packet = std::exchange(packet_, DataPacket{});
    const std::exception_ptr error = std::exchange(error_, nullptr);
    lock.unlock();
    if (!preloaded || *preloaded != content)
        return readPacket(content, ValueChecks::AsTyped);
    preloaded.reset();
    if (error)
        std::rethrow_exception(error);
    return packet;
}

} // namespace lirko::snapshot
