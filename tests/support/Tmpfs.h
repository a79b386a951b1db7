#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

namespace lirko::test {

// A small file system of the test's own over a directory, unmounted however the test ends. Only
// the super-user may mount one; directory permissions do not bind that user, so a read-only or a
// full folder is shown this way.
class Tmpfs {
public:
    Tmpfs(const QString& where, const char* options) : where_(QFile::encodeName(where)) {
        if (::mount("tmpfs", where_.constData(), "tmpfs", 0, options) == 0)
            mounted_ = true;
        else
            reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~Tmpfs() {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    bool makeReadOnly() const {
        return ::mount(nullptr, where_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray where_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace lirko::test
