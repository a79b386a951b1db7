/*
 * Packs a row's values into one block of bytes and reads them back in place. RecordWriter collects
 * the columns in any order and finish() lays them out: header byte, column count if large, null
 * bitmap if needed, end offsets, then the values back to back. Record owns such a block and finds
 * a column through the offsets, while fromBlock accepts outside bytes only after checking them.
 * The block does not hold the kinds of its columns, so the caller must read each with the accessor
 * that matches how it was written.
 */
#include "data/dataset/Record.h"

#include "core/Exceptions.h"
#include "data/dataset/RecordSpace.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lirko {
namespace {

// Words are shortened by copying their first bytes in memory, which are the low ones only in this
// byte order; the offsets and the column count depend on it too.
static_assert(std::endian::native == std::endian::little, "records keep words little-endian");

// The header byte: the width of the end offsets in its low two bits (1, 2 or 4 bytes), whether a
// null bitmap follows in the next bit (a row without nulls has none), the column count above
// them; a count of kManyColumns or more follows the byte in four bytes.
constexpr unsigned kManyColumns = 31;
constexpr unsigned kHasNulls = 4;

// The pointers lead into the block itself and hold only as long as it does.
struct Layout {
    const std::byte* bits; // null when no column is null
    const std::byte* ends;
    const char* values;
    unsigned columns;
    unsigned width;
};

// Works out where each part starts from the header alone, with no check of the block's length. For
// 3 columns with a null and one-byte offsets the header is 3 * 8 + 4 = 28, the bitmap is at byte
// 1, the offsets at 2 and the values at 5.
Layout layoutOf(const std::byte* block) noexcept {
    const auto head = std::to_integer<unsigned>(block[0]);
    Layout layout;
    layout.width = 1u << (head & 3u);
    layout.columns = head >> 3;
    const std::byte* at = block + 1;
    if (layout.columns == kManyColumns) {
        std::uint32_t columns;
        std::memcpy(&columns, at, sizeof columns);
        layout.columns = columns;
        at += sizeof columns;
    }
    if (head & kHasNulls) {
        layout.bits = at;
        at += (layout.columns + 7) / 8;
    } else {
        layout.bits = nullptr;
    }
    layout.ends = at;
    layout.values =
        reinterpret_cast<const char*>(layout.ends + std::size_t{layout.columns} * layout.width);
    return layout;
}

// Gives where the column's value ends, counted from the start of the values. The wider offsets are
// copied out with memcpy because they can stand at any address, aligned or not.
std::size_t endOf(const Layout& layout, unsigned column) noexcept {
    const std::byte* at = layout.ends + std::size_t{column} * layout.width;
    switch (layout.width) {
    case 1:
        return std::to_integer<std::size_t>(*at);
    case 2: {
        std::uint16_t end;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    default: {
        std::uint32_t end;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    }
}

// The bytes a word keeps: the low ones whose sign extension gives it back; none for 0.
std::size_t wordLength(std::uint64_t word) noexcept {
    if (word == 0)
        return 0;
    // clrsb counts the bits below the top one that repeat the sign. 127 has 56 of them, leaving 8
    // bits and one byte; 128 has 55, leaving 9 bits and two bytes, as one byte would read back as
    // -128. -1 takes one byte.
    const int bits = 64 - __builtin_clrsbll(static_cast<long long>(word));
    return static_cast<std::size_t>(bits + 7) / 8;
}

// The days go into the low half, so a value with a zero fraction and days of 0 or more keeps few
// bytes. The days pass through uint32_t so that a negative count does not spill ones into the
// fraction.
std::uint64_t dateTimeWord(DateTime value) noexcept {
    return std::uint64_t{static_cast<std::uint32_t>(value.days)} |
           (std::uint64_t{value.fraction} << 32);
}

} // namespace

// The value is tested alone first, so that the subtraction in the second test cannot wrap below
// zero.
void checkRecordSpace(std::uint64_t rowBytes, std::uint64_t valueBytes, const QString& fieldName) {
    if (valueBytes > kMaxRecordBytes)
        throw EDatabaseError(
            formatMessage("Field '%s' cannot hold a value of 4 GiB or more", fieldName));
    if (rowBytes > kMaxRecordBytes - valueBytes)
        throw EDatabaseError(formatMessage(
            "Field '%s': the row's values would reach 4 GiB, more than a row can hold", fieldName));
}

Record& Record::operator=(Record&& other) noexcept {
    if (this != &other) {
        // The size is worked out from the block's own contents, so it must be read before the
        // block is released or replaced.
        if (block_)
            releaseRecordBytes(block_, byteSize());
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

Record::~Record() {
    if (block_)
        releaseRecordBytes(block_, byteSize());
}

int Record::columnCount() const noexcept {
    return block_ ? static_cast<int>(layoutOf(block_).columns) : 0;
}

// The last column's end offset is the length of all the values, so no total size needs to be
// stored.
std::size_t Record::byteSize() const noexcept {
    if (!block_)
        return 0;
    const Layout layout = layoutOf(block_);
    const std::size_t values = layout.columns ? endOf(layout, layout.columns - 1) : 0;
    return static_cast<std::size_t>(layout.values - reinterpret_cast<const char*>(block_)) + values;
}

// The block holds offsets and no pointers, so a plain copy of its bytes is a complete record.
Record Record::clone() const {
    if (!block_)
        return {};
    const std::size_t size = byteSize();
    std::byte* copy = allocateRecordBytes(size);
    std::memcpy(copy, block_, size);
    return Record(copy);
}

// Needs a record that has a block and a column within it; neither is checked. A set bit means the
// column has a value, and without a bitmap no column is null.
bool Record::isNull(int column) const noexcept {
    const auto head = std::to_integer<unsigned>(block_[0]);
    if ((head & kHasNulls) == 0)
        return false;
    const std::byte* bits = block_ + 1;
    if (head >> 3 == kManyColumns)
        bits += sizeof(std::uint32_t);
    return (std::to_integer<unsigned>(bits[column / 8]) & (1u << (column % 8))) == 0;
}

// A null column has the same end as the one before it and gives an empty view, just as the number
// 0 and an empty text do. Only isNull tells them apart.
std::string_view Record::stored(int column) const noexcept {
    const Layout layout = layoutOf(block_);
    const auto c = static_cast<unsigned>(column);
    const std::size_t begin = c == 0 ? 0 : endOf(layout, c - 1);
    return {layout.values + begin, endOf(layout, c) - begin};
}

std::int64_t Record::word(int column) const noexcept {
    const std::string_view bytes = stored(column);
    // Zero is stored in no bytes; going on would shift a 64-bit word by 64, which is undefined.
    if (bytes.empty())
        return 0;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof word));
    // Moves the top stored byte to the top of the word and shifts back with its sign. The single
    // byte 0x80 is shifted by 56 each way and gives -128, while 200 was stored as C8 00 and stays
    // positive.
    const unsigned shift = 64 - 8 * static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 8));
    return static_cast<std::int64_t>(word << shift) >> shift;
}

std::int64_t Record::intValue(int column) const noexcept {
    return word(column);
}

double Record::doubleValue(int column) const noexcept {
    return std::bit_cast<double>(word(column));
}

DateTime Record::dateTimeValue(int column) const noexcept {
    const auto w = static_cast<std::uint64_t>(word(column));
    return DateTime{static_cast<std::int32_t>(static_cast<std::uint32_t>(w)),
                    static_cast<std::uint32_t>(w >> 32)};
}

// The view points into the record's block and must not outlive it; value() makes a copy instead.
std::string_view Record::bytesValue(int column) const noexcept {
    return stored(column);
}

std::string_view Record::block() const noexcept {
    return {reinterpret_cast<const char*>(block_), byteSize()};
}

// Gives an empty record for a block that does not fit the column kinds, so the caller has to test
// the result. On success the bytes are copied and the record does not depend on the buffer passed
// in.
Record Record::fromBlock(std::string_view bytes, const std::vector<SlotKind>& kinds) {
    // The block comes from a file: every part of it is checked before it is taken.
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size == 0)
        return {};
    const auto head = std::to_integer<unsigned>(data[0]);
    if ((head & 3u) == 3u)
        return {}; // end offsets are 1, 2 or 4 bytes wide
    std::size_t prefix = 1;
    if (head >> 3 == kManyColumns) {
        if (size < prefix + sizeof(std::uint32_t))
            return {};
        prefix += sizeof(std::uint32_t);
    }
    const std::size_t columns = kinds.size();
    const std::size_t bitmap = (head & kHasNulls) ? (columns + 7) / 8 : 0;
    const std::size_t width = std::size_t{1} << (head & 3u);
    // This measures with the expected column count, not the block's own. The two are compared just
    // below, before any end offset is read through the layout.
    if (size < prefix + bitmap + columns * width)
        return {};
    const Layout layout = layoutOf(data);
    if (layout.columns != columns)
        return {};
    const auto valuesAt = static_cast<std::size_t>(layout.values - bytes.data());
    std::size_t begin = 0;
    for (unsigned c = 0; c < layout.columns; ++c) {
        const std::size_t end = endOf(layout, c);
        // Ends may not go backwards, or a length would wrap to a huge number. A column that is not
        // bytes holds at most one 8-byte word.
        if (end < begin || (kinds[c] != SlotKind::Bytes && end - begin > 8))
            return {};
        begin = end;
    }
    // The last end has to meet the block's end exactly. As the ends never fall, this also keeps
    // every earlier value inside the block.
    if (valuesAt + begin != size)
        return {};
    std::byte* copy = allocateRecordBytes(size);
    std::memcpy(copy, data, size);
    return Record(copy);
}

Value Record::value(int column, SlotKind kind) const {
    if (!block_ || isNull(column))
        return {};
    switch (kind) {
    case SlotKind::Int:
        return intValue(column);
    case SlotKind::Double:
        return doubleValue(column);
    case SlotKind::DateTime:
        return dateTimeValue(column);
    case SlotKind::Bytes:
        return std::string(bytesValue(column));
    }
    return {};
}

// For 10 columns fixedBytes_ is 5 + 2 + 120 = 127. Taking the largest form lets setBytes test the
// limit before the final layout is known.
RecordWriter::RecordWriter(int columnCount)
    : columns_(columnCount),
      // Header, bitmap, four-byte end offsets and an eight-byte word per column: the most a
      // record takes besides its text and binary values.
      fixedBytes_(5 + (static_cast<std::size_t>(columnCount) + 7) / 8 +
                  12 * static_cast<std::size_t>(columnCount)),
      cells_(static_cast<std::size_t>(columnCount), Cell::Null),
      words_(static_cast<std::size_t>(columnCount), 0) {
}

// The words stay as they were, since cells_ decides whether a word is read at all.
void RecordWriter::clear() {
    std::fill(cells_.begin(), cells_.end(), Cell::Null);
    varying_.clear();
}

void RecordWriter::setNull(int column) {
    cells_[static_cast<std::size_t>(column)] = Cell::Null;
}

void RecordWriter::setWord(int column, std::uint64_t word) {
    const auto c = static_cast<std::size_t>(column);
    cells_[c] = Cell::Word;
    words_[c] = word;
}

void RecordWriter::setInt(int column, std::int64_t value) {
    setWord(column, static_cast<std::uint64_t>(value));
}

void RecordWriter::setDouble(int column, double value) {
    setWord(column, std::bit_cast<std::uint64_t>(value));
}

void RecordWriter::setDateTime(int column, DateTime value) {
    setWord(column, dateTimeWord(value));
}

// For bytes the column's word holds their place in varying_ in the high half and their length in
// the low half: 5 bytes placed at 12 give (12 << 32) | 5. Both must fit in 32 bits. Setting a
// column again appends anew, and the earlier bytes stay in varying_ unused until clear().
void RecordWriter::putBytes(int column, std::string_view bytes) {
    const auto c = static_cast<std::size_t>(column);
    cells_[c] = Cell::Bytes;
    words_[c] = (static_cast<std::uint64_t>(varying_.size()) << 32) | bytes.size();
    varying_.insert(varying_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::setBytes(int column, std::string_view bytes) {
    // The same limit as in checkRecordSpace, tested here first so that the field's name is looked
    // up only when the error is to be raised. Without a name, column index 2 is reported as #3.
    if (bytes.size() > kMaxRecordBytes - fixedBytes_ - varying_.size()) {
        const auto index = static_cast<std::size_t>(column);
        checkRecordSpace(fixedBytes_ + varying_.size(), bytes.size(),
                         index < names_.size() ? names_[index]
                                               : QStringLiteral("#%1").arg(column + 1));
    }
    putBytes(column, bytes);
}

void RecordWriter::setValue(int column, const Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        setInt(column, *i);
    else if (const auto* d = std::get_if<double>(&value))
        setDouble(column, *d);
    else if (const auto* t = std::get_if<DateTime>(&value))
        setDateTime(column, *t);
    else if (const auto* s = std::get_if<std::string>(&value))
        setBytes(column, *s);
    else
        setNull(column);
}

// Loads a record so that single columns can then be replaced before finish(). An empty record, or
// one with another column count, leaves all columns null.
void RecordWriter::assign(const Record& record) {
    clear();
    if (!record || record.columnCount() != columns_)
        return;
    // A column's stored bytes are already in their kept form: copied as they are, they make the
    // same record again.
    for (int c = 0; c < columns_; ++c) {
        if (!record.isNull(c))
            putBytes(c, record.stored(c));
    }
}

// Goes over the columns twice: first to add up the sizes, so that one allocation of the exact
// length is enough, then to write them.
Record RecordWriter::finish() {
    const auto columns = static_cast<std::size_t>(columns_);
    std::size_t valueBytes = 0;
    bool anyNull = false;
    for (std::size_t c = 0; c < columns; ++c) {
        if (cells_[c] == Cell::Word)
            valueBytes += wordLength(words_[c]);
        else if (cells_[c] == Cell::Bytes)
            valueBytes += static_cast<std::uint32_t>(words_[c]);
        else
            anyNull = true;
    }
    // No end offset exceeds the sum of the lengths, so the sum picks the width for all of them:
    // 255 bytes of values still fit one-byte offsets, 256 need two.
    const unsigned code = valueBytes < 0x100 ? 0 : valueBytes < 0x10000 ? 1 : 2;
    const std::size_t width = std::size_t{1} << code;
    // The byte has five bits for the count, and 31 marks the longer form: 30 columns fit in the
    // byte, 31 already take the four bytes after it.
    const std::size_t headBytes = columns < kManyColumns ? 1 : 1 + sizeof(std::uint32_t);
    const std::size_t bitBytes = anyNull ? (columns + 7) / 8 : 0;
    const std::size_t total = headBytes + bitBytes + columns * width + valueBytes;

    std::byte* block = allocateRecordBytes(total);
    const unsigned countBits =
        columns < kManyColumns ? static_cast<unsigned>(columns) : kManyColumns;
    block[0] = static_cast<std::byte>((countBits << 3) | (anyNull ? kHasNulls : 0u) | code);
    if (headBytes > 1) {
        const auto count = static_cast<std::uint32_t>(columns);
        std::memcpy(block + 1, &count, sizeof count);
    }
    std::byte* bits = block + headBytes;
    // The loop below only sets bits, for columns with a value, so the nulls depend on this
    // clearing.
    if (bitBytes)
        std::memset(bits, 0, bitBytes);
    std::byte* ends = bits + bitBytes;
    char* values = reinterpret_cast<char*>(ends + columns * width);
    std::size_t end = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        if (cells_[c] == Cell::Word) {
            const std::size_t length = wordLength(words_[c]);
            std::memcpy(values + end, &words_[c], length);
            end += length;
        } else if (cells_[c] == Cell::Bytes) {
            const auto length = static_cast<std::uint32_t>(words_[c]);
            if (length)
                std::memcpy(values + end, varying_.data() + (words_[c] >> 32), length);
            end += length;
        }
        if (anyNull && cells_[c] != Cell::Null)
            bits[c / 8] |= std::byte{static_cast<unsigned char>(1u << (c % 8))};
        // Written for null columns too, since the next column takes its start from this offset.
        // Only the low bytes, as many as the chosen width, are copied.
        const auto stored = static_cast<std::uint32_t>(end);
        std::memcpy(ends + c * width, &stored, width);
    }
    // Leaves the writer with all columns null, ready for the next row; a column not set again does
    // not carry over.
    clear();
    return Record(block);
}

} // namespace lirko
