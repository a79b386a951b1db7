#pragma once

#include "snapshot/PacketSource.h"

#include <QByteArray>

class QIODevice;

namespace lirko::snapshot {

// The compact form of a packet: a magic header, a version and the values in QDataStream order.
inline constexpr char kBinaryPacketMagic[] = "LirkoPkt";
constexpr int kBinaryPacketVersion = 1;

bool writeBinaryPacket(QIODevice& device, const PacketSource& source);
bool isBinaryPacket(const QByteArray& content);
// Raises EDBClient with what is wrong and the byte offset where it was found. What a snapshot
// can keep of the packet is checked apart (PacketCheck.h).
DataPacket readBinaryPacket(const QByteArray& content);

} // namespace lirko::snapshot
