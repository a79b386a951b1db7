#pragma once

#include "data/dataset/DataPacket.h"

#include <cstdint>
#include <functional>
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
    // The statement the rows came from; empty when unknown.
    virtual QString statement() const { return {}; }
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
    QString statement() const override { return packet_.statement; }

private:
    const DataPacket& packet_;
};

// Told the rows a save has written so far.
using WriteProgress = std::function<void(std::int64_t rowsWritten)>;

// Another source as it is, telling `progress` every `every` rows how far a writer has read it, so
// that a long save can be shown without the writers knowing of it.
class ProgressSource final : public PacketSource {
public:
    ProgressSource(const PacketSource& source, WriteProgress progress, int every = 4096)
        : source_(source), progress_(std::move(progress)), every_(every) {}

    const std::vector<FieldDef>& fields() const override { return source_.fields(); }
    int rowCount() const override { return source_.rowCount(); }
    const Row& row(int index) const override {
        if (index % every_ == 0 && progress_)
            progress_(index);
        return source_.row(index);
    }
    int deletedCount() const override { return source_.deletedCount(); }
    const Row& deletedRow(int index) const override { return source_.deletedRow(index); }
    int lcid() const override { return source_.lcid(); }
    QString statement() const override { return source_.statement(); }

private:
    const PacketSource& source_;
    WriteProgress progress_;
    int every_;
};

} // namespace lirko::snapshot
