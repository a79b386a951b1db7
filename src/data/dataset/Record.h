#pragma once

#include "data/dataset/FieldType.h"
#include "data/dataset/Value.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lirko {

// Sizes and offsets inside a record are 32-bit: a record's block, its header, slots and the
// bytes of its variable-length values together, stays below 4 GiB.
inline constexpr std::uint64_t kMaxRecordBytes = 0xFFFF'FFFFu;

// Raises EDatabaseError, naming the field, when a value of `valueBytes` bytes would not fit a
// record whose other parts take `rowBytes`: a value of 4 GiB or more, or a row that reaches it.
void checkRecordSpace(std::uint64_t rowBytes, std::uint64_t valueBytes, const QString& fieldName);

// The values of one row in a single heap block: a small header, a null bitmap, one 8-byte slot
// per column and the bytes of variable-length values behind them. A million rows cost a million
// blocks and nothing per cell. Records are immutable; a change builds a new one.
class Record {
public:
    Record() = default;
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    explicit operator bool() const noexcept { return block_ != nullptr; }
    Record clone() const;

    int columnCount() const noexcept;
    std::size_t byteSize() const noexcept;

    bool isNull(int column) const noexcept;
    std::int64_t intValue(int column) const noexcept;
    double doubleValue(int column) const noexcept;
    DateTime dateTimeValue(int column) const noexcept;
    std::string_view bytesValue(int column) const noexcept;
    Value value(int column, SlotKind kind) const;

    // The record's block as it is held, for a file this program itself reads back on this
    // machine (the change journal); empty for no record.
    std::string_view block() const noexcept;
    // A record from such a block, checked against the kinds of its columns: an empty record when
    // the bytes are not a whole block of that shape.
    static Record fromBlock(std::string_view bytes, const std::vector<SlotKind>& kinds);

private:
    friend class RecordWriter;
    explicit Record(std::unique_ptr<std::byte[]> block) : block_(std::move(block)) {}
    const std::byte* slot(int column) const noexcept;

    std::unique_ptr<std::byte[]> block_;
};

// Builds records column by column; reused for many rows so that building allocates only the
// finished block. Columns not set are null.
class RecordWriter {
public:
    explicit RecordWriter(int columnCount);

    int columnCount() const noexcept { return columns_; }
    // The names the length check reports (by field position); without them it names the column
    // by its number.
    void setFieldNames(std::vector<QString> names) { names_ = std::move(names); }
    // What a record of this width takes before its variable-length values.
    std::size_t fixedBytes() const noexcept { return fixed_.size(); }
    void setNull(int column);
    void setInt(int column, std::int64_t value);
    void setDouble(int column, double value);
    void setDateTime(int column, DateTime value);
    void setBytes(int column, std::string_view bytes);
    void setValue(int column, const Value& value);
    // Copies every column of a record of the same width.
    void assign(const Record& record);

    // The finished record; the writer is empty (all null) again.
    Record finish();

private:
    void clear();
    std::byte* slot(int column) noexcept;
    void markNotNull(int column) noexcept;

    int columns_;
    std::size_t headerBytes_;
    std::vector<std::byte> fixed_;   // header, null bitmap and slots
    std::vector<std::byte> varying_; // bytes of variable-length values
    std::vector<QString> names_;
};

} // namespace lirko
