#pragma once

#include "data/dataset/DataProvider.h"

#include <QString>

namespace lirko {

// The form a save produces: a binary request becomes XML when the name's extension is ".xml"
// (letters A to Z compared without case). The extension is the text from the last "." after the
// last "\", ":" or "/" of the name.
DataPacketFormat effectiveSaveFormat(const QString& fileName, DataPacketFormat requested);

} // namespace lirko
