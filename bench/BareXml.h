#pragma once

#include "data/dataset/DataPacket.h"

#include <QString>
#include <cstdint>

namespace lirko::bench {

// The baselines of the snapshot cases: the demo table's rows (demoPacket) written and read with a
// bare QXmlStreamWriter / QXmlStreamReader loop and Qt's own conversions. The read returns a sum
// of what it converted, so that nothing is left out.
void bareXmlWrite(const DataPacket& packet, const QString& fileName);
std::int64_t bareXmlRead(const QString& fileName);

} // namespace lirko::bench
