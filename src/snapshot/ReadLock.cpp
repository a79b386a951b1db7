/*
 * Takes the read lock through a replaceable call, retrying when a signal interrupts it.
 */
#include "snapshot/ReadLock.h"

#include <cerrno>
#include <sys/file.h>

namespace lirko::snapshot {
namespace {

LockCall lockCall = ::flock;

} // namespace

int lockForReading(int fd) {
    for (;;) {
        if (lockCall(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        // Errors other than these two become 0, so a 0 does not prove the lock is held.
        return error == EWOULDBLOCK || error == EAGAIN ? error : 0;
    }
}

LockCall setLockCall(LockCall call) {
    const LockCall previous = lockCall;
    lockCall = call != nullptr ? call : ::flock;
    return previous;
}

} // namespace lirko::snapshot
