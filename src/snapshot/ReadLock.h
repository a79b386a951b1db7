#pragma once

namespace lirko::snapshot {

// The exclusive advisory lock (flock) a snapshot file is read under, taken on the open file
// without waiting and held until the read closes it. It keeps a second Lirko from reading the
// same file at that moment: the second read fails at once with the system's text for a lock
// held elsewhere. A save takes no lock and is not kept out: it renames a new file over the name,
// and the read in progress goes on with the whole old content.
// Returns 0 when the read may go on, or the system error that says another holds the lock. Any
// other lock failure lets the read go on unlocked: file systems that emulate the lock (NFS)
// refuse an exclusive lock on a file open for reading (EBADF) or have no lock service at hand
// (ENOLCK, EINVAL).
int lockForReading(int fd);

// The lock call, flock(2) by default; tests put a stand-in for file systems not at hand.
// Returns the call it replaces.
using LockCall = int (*)(int fd, int operation);
LockCall setLockCall(LockCall call);

} // namespace lirko::snapshot
