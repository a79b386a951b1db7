/*
 * Keeps the content of a snapshot file beside it under the first free name, trying the plain name
 * and then "-2" to "-100". keepUnreadableCopy streams the content through writeNew into a new
 * file, while keepUntakenFile links the file itself and copies it only where linking fails.
 */
#include "snapshot/UnreadableCopy.h"

#include "snapshot/PacketInput.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lirko::snapshot {
namespace {

// 0 or the error that stopped the write; the file is made new (never one that is there already).
int writeAll(int fd, const char* data, std::size_t left) {
    // write may take fewer bytes than asked: if 40000 of 65536 go out, the loop continues with the
    // remaining 25536. An interrupted call wrote nothing and is repeated.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

int writeNew(const QString& path, const ReadChunk& content) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Returns before the clean-up below, so a file that already had this name is never removed.
    if (fd < 0)
        return errno;
    int error = 0;
    try {
        char chunk[65536];
        while (error == 0) {
            const std::size_t got = content(chunk, sizeof chunk);
            if (got == 0)
                break;
            error = writeAll(fd, chunk, got);
        }
    } catch (const PacketInputError& failed) {
        // The source reports its failure by exception; turning it into an error code lets the
        // descriptor be closed and the partial file removed on the same path as a write error.
        error = failed.error;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error != 0)
        QFile::remove(path);
    return error;
}

} // namespace

QString keepUnreadableCopy(const QString& path, const ReadChunk& content, const QDateTime& now) {
    const QString base =
        path + QStringLiteral(".unread-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int error = 0;
    for (int n = 1; n <= 100; ++n) {
        const QString copy = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        error = writeNew(copy, content);
        if (error == 0)
            return QStringLiteral("Its content was kept as \"%1\"; closing the window writes a new "
                                  "lir.xml.")
                .arg(copy);
        // A taken name fails at the open, before any content is read, so the next try still gets
        // the content from its start. After another error the content may be partly used up, and
        // no further name is tried.
        if (error != EEXIST)
            break;
    }
    return QStringLiteral("Its content could not be kept under another name (%1): closing the "
                          "window replaces it.")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString keepUntakenFile(const QString& path, const QDateTime& now) {
    const QString base =
        path + QStringLiteral(".unread-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 100; ++n) {
        const QString copy = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0)
            return copy;
        if (errno == EEXIST)
            continue;
        // No links here: a copy of its own, readable by the user only.
        if (QFile::exists(copy) || !QFile::copy(path, copy))
            return QString();
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
    // Reached only when all 100 names are taken.
    return QString();
}

} // namespace lirko::snapshot
