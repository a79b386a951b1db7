#pragma once

#include <QString>

namespace lirko {

// What the window description fixes besides its components: the statement of the start's rows
// and the snapshot file in the working directory.
inline const QString kDefaultQueryText = QStringLiteral("select * from lir");
inline const QString kSnapshotFileName = QStringLiteral("lir.xml");

} // namespace lirko
