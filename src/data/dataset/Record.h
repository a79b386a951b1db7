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

// The values of one row in one block of bytes, near the size of the values themselves: a header
// byte, a null bitmap (only in a row with nulls), one end offset per column (one, two or four
// bytes wide, as the row's size needs) and the values one after the other. A number, a date and
// a double keep their 64-bit word without the high bytes that repeat its sign (0 takes none, a
// key below 8 million three); a text or binary value keeps its bytes. Records are immutable; a
// change builds a new one.
class Record {
public:
    Record() = default;
    Record(Record&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    Record& operator=(Record&& other) noexcept;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record();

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
    explicit Record(std::byte* block) : block_(block) {}
    // The stored bytes of a column's value.
    std::string_view stored(int column) const noexcept;
    std::int64_t word(int column) const noexcept;

    std::byte* block_ = nullptr;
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
    // The most a record of this width takes besides its text and binary values.
    std::size_t fixedBytes() const noexcept { return fixedBytes_; }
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
    enum class Cell : std::uint8_t { Null, Word, Bytes };
    void clear();
    void setWord(int column, std::uint64_t word);
    void putBytes(int column, std::string_view bytes);

    int columns_;
    std::size_t fixedBytes_;
    std::vector<Cell> cells_;
    std::vector<std::uint64_t> words_; // a word, or a bytes value's offset and length in varying_
    std::vector<char> varying_;
    std::vector<QString> names_;
};

} // namespace lirko
