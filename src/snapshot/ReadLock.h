#pragma once

namespace lirko::snapshot {

// The exclusive lock a snapshot file is read under, so that another Lirko reading or saving it
// meanwhile keeps out. Takes it on an open file without waiting. Returns 0 when the read may go
// on, or the system error that says another holds the lock. Any other lock failure lets the
// read go on unlocked: file systems that emulate the lock (NFS) refuse an exclusive lock on a
// file open for reading (EBADF) or have no lock service at hand (ENOLCK, EINVAL).
int lockForReading(int fd);

// The lock call, flock(2) by default; tests put a stand-in for file systems not at hand.
// Returns the call it replaces.
using LockCall = int (*)(int fd, int operation);
LockCall setLockCall(LockCall call);

} // namespace lirko::snapshot
