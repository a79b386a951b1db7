#pragma once

#include "data/dataset/DataProvider.h"

namespace lirko::snapshot {

// The packet files of client datasets: XML or binary, told apart when read.
class XmlPacketFile final : public DataPacketFile {
public:
    DataPacket read(const QString& fileName) override;
    void write(const ClientDataSet& dataSet, const QString& fileName,
               DataPacketFormat format) override;
};

} // namespace lirko::snapshot
