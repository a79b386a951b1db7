#pragma once

#include "data/dataset/DataPacket.h"
#include "data/dataset/DataProvider.h"
#include "data/dataset/SaveFormat.h"
#include "snapshot/PacketInput.h"
#include "snapshot/PacketSource.h"

#include <QString>
#include <functional>

namespace lirko::snapshot {

// The full path an error names: a relative name joined to the working directory.
QString absoluteFileName(const QString& fileName);

// Reads the whole file as one packet. EFOpenError `Cannot open file "%s". %s` when it cannot be
// opened (held open by another Lirko too); EDBClient when the content is not a packet or holds a
// value that does not fit its field (ValueChecks::AsTyped).
DataPacket readPacketFile(const QString& fileName);

// What a read makes of the open file; it runs while the file is still held open and locked.
using PacketParser = std::function<DataPacket(PacketInput& input)>;
// As above, with the file's content turned into the packet by `parse`.
DataPacket readPacketFile(const QString& fileName, const PacketParser& parse);

// Replaces the file's whole content through a temporary file in the same directory, so a failed
// save leaves the previous file as it was. EFCreateError `Cannot create file "%s". %s`.
void writePacketFile(const PacketSource& source, const QString& fileName, DataPacketFormat format);

} // namespace lirko::snapshot
