#pragma once

#include "data/dataset/DataProvider.h"
#include "snapshot/PacketSource.h"

namespace lirko::snapshot {

class PacketPreload;

// The packet files of client datasets: XML or binary, told apart when read.
class DataSetPacketFile final : public DataPacketFile {
public:
    DataPacket load(const QString& fileName) override;
    void save(const ClientDataSet& dataSet, const QString& fileName,
              DataPacketFormat format) override;

    // The next read of the preload's file takes the preloaded packet where the file still holds
    // what the preload read (PacketPreload); not owned, used once.
    void setPreload(PacketPreload* preload) { preload_ = preload; }
    // A file whose content is refused is kept under a name of its own before anything can
    // replace it, and the load's error says where (UnreadableCopy.h).
    void setKeepUnreadable(bool keep) { keepUnreadable_ = keep; }
    // Told how many rows each save has written so far; empty: nobody is told.
    void setWriteProgress(WriteProgress progress) { writeProgress_ = std::move(progress); }

private:
    PacketPreload* preload_ = nullptr;
    bool keepUnreadable_ = false;
    WriteProgress writeProgress_;
};

} // namespace lirko::snapshot
