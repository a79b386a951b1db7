#include "data/dataset/Record.h"

#include "core/Exceptions.h"

#include <cstring>

namespace lirko {
namespace {

// Block header: column count and total size, then the null bitmap rounded up to 8 bytes.
struct Header {
    std::uint32_t columns;
    std::uint32_t bytes;
};

std::size_t nullBytes(int columns) {
    return ((static_cast<std::size_t>(columns) + 63) / 64) * 8;
}

std::size_t slotsOffset(int columns) {
    return sizeof(Header) + nullBytes(columns);
}

struct BytesRef {
    std::uint32_t offset;
    std::uint32_t length;
};

} // namespace

void checkRecordSpace(std::uint64_t rowBytes, std::uint64_t valueBytes, const QString& fieldName) {
    if (valueBytes > kMaxRecordBytes)
        throw EDatabaseError(
            formatMessage("Field '%s' cannot hold a value of 4 GiB or more", fieldName));
    if (rowBytes > kMaxRecordBytes - valueBytes)
        throw EDatabaseError(formatMessage(
            "Field '%s': the row's values would reach 4 GiB, more than a row can hold", fieldName));
}

const std::byte* Record::slot(int column) const noexcept {
    const auto columns = static_cast<int>(reinterpret_cast<const Header*>(block_.get())->columns);
    return block_.get() + slotsOffset(columns) + static_cast<std::size_t>(column) * 8;
}

int Record::columnCount() const noexcept {
    return block_ ? static_cast<int>(reinterpret_cast<const Header*>(block_.get())->columns) : 0;
}

std::size_t Record::byteSize() const noexcept {
    return block_ ? reinterpret_cast<const Header*>(block_.get())->bytes : 0;
}

Record Record::clone() const {
    if (!block_)
        return {};
    auto copy = std::make_unique_for_overwrite<std::byte[]>(byteSize());
    std::memcpy(copy.get(), block_.get(), byteSize());
    return Record(std::move(copy));
}

bool Record::isNull(int column) const noexcept {
    const auto bits = block_.get() + sizeof(Header);
    return (std::to_integer<unsigned>(bits[column / 8]) & (1u << (column % 8))) == 0;
}

std::int64_t Record::intValue(int column) const noexcept {
    std::int64_t value;
    std::memcpy(&value, slot(column), sizeof value);
    return value;
}

double Record::doubleValue(int column) const noexcept {
    double value;
    std::memcpy(&value, slot(column), sizeof value);
    return value;
}

DateTime Record::dateTimeValue(int column) const noexcept {
    DateTime value;
    std::memcpy(&value, slot(column), sizeof value);
    return value;
}

std::string_view Record::bytesValue(int column) const noexcept {
    BytesRef ref;
    std::memcpy(&ref, slot(column), sizeof ref);
    const int columns = columnCount();
    const std::size_t varying = slotsOffset(columns) + static_cast<std::size_t>(columns) * 8;
    return {reinterpret_cast<const char*>(block_.get()) + varying + ref.offset, ref.length};
}

std::string_view Record::block() const noexcept {
    return {reinterpret_cast<const char*>(block_.get()), byteSize()};
}

Record Record::fromBlock(std::string_view bytes, const std::vector<SlotKind>& kinds) {
    Header header{};
    if (bytes.size() < sizeof header)
        return {};
    std::memcpy(&header, bytes.data(), sizeof header);
    const auto columns = static_cast<int>(kinds.size());
    const std::size_t varying = slotsOffset(columns) + kinds.size() * 8;
    if (header.columns != kinds.size() || header.bytes != bytes.size() || bytes.size() < varying)
        return {};
    // Every text or binary value lies inside the block.
    const auto* bits = reinterpret_cast<const unsigned char*>(bytes.data()) + sizeof(Header);
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        if (kinds[c] != SlotKind::Bytes || (bits[c / 8] & (1u << (c % 8))) == 0)
            continue;
        BytesRef ref{};
        std::memcpy(&ref, bytes.data() + slotsOffset(columns) + c * 8, sizeof ref);
        if (static_cast<std::uint64_t>(ref.offset) + ref.length > bytes.size() - varying)
            return {};
    }
    auto block = std::make_unique_for_overwrite<std::byte[]>(bytes.size());
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return Record(std::move(block));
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

RecordWriter::RecordWriter(int columnCount)
    : columns_(columnCount), headerBytes_(slotsOffset(columnCount)),
      fixed_(headerBytes_ + static_cast<std::size_t>(columnCount) * 8) {
    clear();
}

void RecordWriter::clear() {
    std::memset(fixed_.data(), 0, fixed_.size());
    varying_.clear();
}

std::byte* RecordWriter::slot(int column) noexcept {
    return fixed_.data() + headerBytes_ + static_cast<std::size_t>(column) * 8;
}

void RecordWriter::markNotNull(int column) noexcept {
    auto& bits = fixed_[sizeof(Header) + static_cast<std::size_t>(column) / 8];
    bits |= std::byte{static_cast<unsigned char>(1u << (column % 8))};
}

void RecordWriter::setNull(int column) {
    auto& bits = fixed_[sizeof(Header) + static_cast<std::size_t>(column) / 8];
    bits &= ~std::byte{static_cast<unsigned char>(1u << (column % 8))};
    std::memset(slot(column), 0, 8);
}

void RecordWriter::setInt(int column, std::int64_t value) {
    std::memcpy(slot(column), &value, sizeof value);
    markNotNull(column);
}

void RecordWriter::setDouble(int column, double value) {
    std::memcpy(slot(column), &value, sizeof value);
    markNotNull(column);
}

void RecordWriter::setDateTime(int column, DateTime value) {
    static_assert(sizeof(DateTime) == 8);
    std::memcpy(slot(column), &value, sizeof value);
    markNotNull(column);
}

void RecordWriter::setBytes(int column, std::string_view bytes) {
    if (bytes.size() > kMaxRecordBytes - fixed_.size() - varying_.size()) {
        const auto index = static_cast<std::size_t>(column);
        checkRecordSpace(fixed_.size() + varying_.size(), bytes.size(),
                         index < names_.size() ? names_[index]
                                               : QStringLiteral("#%1").arg(column + 1));
    }
    // Offsets count from the start of the varying area, so a finished block needs no fix-up.
    const BytesRef ref{static_cast<std::uint32_t>(varying_.size()),
                       static_cast<std::uint32_t>(bytes.size())};
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    varying_.insert(varying_.end(), data, data + bytes.size());
    std::memcpy(slot(column), &ref, sizeof ref);
    markNotNull(column);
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

void RecordWriter::assign(const Record& record) {
    clear();
    if (!record || record.columnCount() != columns_)
        return;
    const std::size_t fixedBytes = fixed_.size();
    std::memcpy(fixed_.data() + sizeof(Header), record.block_.get() + sizeof(Header),
                fixedBytes - sizeof(Header));
    const std::byte* varying = record.block_.get() + fixedBytes;
    const std::byte* end = record.block_.get() + record.byteSize();
    varying_.assign(varying, end);
}

Record RecordWriter::finish() {
    const std::size_t fixedBytes = fixed_.size();
    const std::size_t total = fixedBytes + varying_.size();
    auto block = std::make_unique_for_overwrite<std::byte[]>(total);
    std::memcpy(block.get(), fixed_.data(), fixedBytes);
    if (!varying_.empty())
        std::memcpy(block.get() + fixedBytes, varying_.data(), varying_.size());
    auto* header = reinterpret_cast<Header*>(block.get());
    header->columns = static_cast<std::uint32_t>(columns_);
    header->bytes = static_cast<std::uint32_t>(total);
    clear();
    return Record(std::move(block));
}

} // namespace lirko
