#pragma once

#include "data/dataset/DataPacket.h"

#include <QByteArray>

namespace lirko::snapshot {

// Reads a packet in its XML form. Content that is not such a packet raises EDBClient with what
// is wrong and the line and column where it was found.
DataPacket readXmlPacket(const QByteArray& content);

} // namespace lirko::snapshot
