#pragma once

#include <QString>

namespace lirko {

// The window's fixed starting points: the statement its first rows come from, and the snapshot
// file it keeps in the working directory.
inline const QString kDefaultQueryText = QStringLiteral("select * from lir");
inline const QString kSnapshotFileName = QStringLiteral("lir.xml");

} // namespace lirko
