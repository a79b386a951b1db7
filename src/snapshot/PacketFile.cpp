#include "snapshot/PacketFile.h"

#include "core/Exceptions.h"
#include "core/PrivateFile.h"
#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketReader.h"
#include "snapshot/ReadLock.h"
#include "snapshot/XmlPacketWriter.h"

#include <QDir>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirko::snapshot {
namespace {

// The operating system's text for an error, without trailing blanks, control characters and
// periods.
QString systemErrorText(int error) {
    QString text = QString::fromLocal8Bit(std::strerror(error));
    while (!text.isEmpty() && (text.back().unicode() <= 0x20 || text.back() == QLatin1Char('.')))
        text.chop(1);
    return text;
}

[[noreturn]] void failOpen(const QString& path, int error) {
    lirko::failOpen(path, systemErrorText(error));
}

// Closes the descriptor on each way out of readPacketFile, including exceptions from the parser. A
// negative value from a failed open is held but not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

QString absoluteFileName(const QString& fileName) {
    return QDir::current().absoluteFilePath(fileName);
}

DataPacket readPacketFile(const QString& fileName) {
    // A file is anyone's: its values are checked as typed ones are.
    return readPacketFile(
        fileName, [](PacketInput& input) { return readPacket(input, ValueChecks::AsTyped); });
}

DataPacket readPacketFile(const QString& fileName, const PacketParser& parse) {
    const QString path = absoluteFileName(fileName);
    const QByteArray nativePath = QFile::encodeName(path);
    const FileDescriptor file(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        failOpen(path, errno);
    // Another Lirko that is reading the file at this moment refuses this read (ReadLock.h).
    if (const int held = lockForReading(file.get()))
        failOpen(path, held);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        failOpen(path, errno);
    if (S_ISDIR(info.st_mode))
        failOpen(path, EISDIR);
    // The content is parsed as it is read: no copy of it is held beside its rows.
    PacketInput input(file.get());
    try {
        return parse(input);
    } catch (const PacketInputError& error) {
        failOpen(path, error.error);
    }
}

void writePacketFile(const PacketSource& source, const QString& fileName, DataPacketFormat format) {
    const QString path = absoluteFileName(fileName);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        int error = errno;
        // The save file refuses a folder by itself, in words of its own: the system's are used.
        struct stat info {};
        if (error == 0 && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            error = EISDIR;
        failCreate(path, error != 0 ? systemErrorText(error) : file.errorString());
    }
    // The file holds the table's rows: a new one is the user's alone, an existing one keeps the
    // mode its owner gave it.
    keepPrivateWhenNew(file, path);
    errno = 0;
    bool written = effectiveSaveFormat(fileName, format) == DataPacketFormat::Xml
                       ? writeXmlPacket(file, source)
                       : writeBinaryPacket(file, source);
    // The system's reason is taken where the write fails (a full disk, a size limit): the
    // commit and the clean-up after it would leave errno without it.
    written = written && file.flush();
    int error = errno;
    if (written) {
        errno = 0;
        written = file.commit();
        error = errno;
    }
    if (!written) {
        const QString reason = error != 0 ? systemErrorText(error) : file.errorString();
        file.cancelWriting();
        failCreate(path, reason);
    }
}

} // namespace lirko::snapshot
