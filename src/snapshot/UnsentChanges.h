#pragma once

#include "data/dataset/DataPacket.h"

#include <QString>

namespace lirko::snapshot {

// Snapshots of changes that were never sent and that wait for the user at the next start: the
// journal of a run that did not end, recovered, and a snapshot a termination signal could not
// save as lir.xml. They live in $XDG_STATE_HOME/Lirko/ (usually ~/.local/state/Lirko/), a folder
// readable by its user only, each file named by the time it was made.

// The folder, made (0700) when missing.
QString unsentFolder();
// A new file name in the folder: lir-<yyyyMMdd-hhmmss-zzz>.xml.
QString newUnsentFile();
// The newest such file, or empty.
QString newestUnsentFile();
// Writes the packet there as XML (0600) and returns its path; EFCreateError.
QString keepUnsent(const DataPacket& packet);

} // namespace lirko::snapshot
