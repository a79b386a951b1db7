#pragma once

#include "data/dataset/DataPacket.h"

#include <QByteArray>

class QIODevice;

namespace lirko::snapshot {

// Reads a packet in either form, told apart by content. Empty content is a packet without
// fields; anything that is not a packet raises EDBClient.
DataPacket readPacket(const QByteArray& content);
DataPacket readPacket(QIODevice& device);

} // namespace lirko::snapshot
