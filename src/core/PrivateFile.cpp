#include "core/PrivateFile.h"

#include <QFile>
#include <QFileDevice>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lirko {

bool createPrivateFile(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    // O_EXCL: an existing file (or a link planted in its place) is never opened or changed.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

void keepPrivateWhenNew(QFileDevice& file, const QString& path) {
    if (!QFile::exists(path))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace lirko
