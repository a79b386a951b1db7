#pragma once

#include "data/dataset/DataPacket.h"

#include <vector>

namespace lirko::snapshot {

// What a packet writer reads: a view of a dataset's whole data, row by row, so that a large
// dataset is written without being copied.
class PacketSource {
public:
    virtual ~PacketSource() = default;

    virtual const std::vector<FieldDef>& fields() const = 0;
    virtual int rowCount() const = 0;
    virtual const Row& row(int index) const = 0; // shown order
    virtual int deletedCount() const = 0;
    virtual const Row& deletedRow(int index) const = 0;
    virtual int lcid() const = 0;
};

// A packet held in memory as a source.
class DataPacketSource final : public PacketSource {
public:
    explicit DataPacketSource(const DataPacket& packet) : packet_(packet) {}

    const std::vector<FieldDef>& fields() const override { return packet_.fields; }
    int rowCount() const override { return static_cast<int>(packet_.rows.size()); }
    const Row& row(int index) const override {
        return packet_.rows[static_cast<std::size_t>(index)];
    }
    int deletedCount() const override { return static_cast<int>(packet_.deleted.size()); }
    const Row& deletedRow(int index) const override {
        return packet_.deleted[static_cast<std::size_t>(index)];
    }
    int lcid() const override { return packet_.lcid; }

private:
    const DataPacket& packet_;
};

} // namespace lirko::snapshot
