#include "data/firebird/FbValues.h"

namespace lirko::firebird {
namespace {

constexpr int kOctetsCharSetId = 1; // the low byte of a text column's sub-type

} // namespace

bool holdsNull(const XSQLVAR& var) {
    return (var.sqltype & 1) && *var.sqlind < 0;
}

std::string_view valueBytes(const XSQLVAR& var, bool trimChar) {
    const char* data = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_TEXT: {
        std::size_t length = static_cast<std::size_t>(var.sqllen);
        // Trimming is for characters: every byte of an OCTETS value is data, a 0x20 too.
        if (trimChar && (var.sqlsubtype & 0xFF) != kOctetsCharSetId) {
            while (length > 0 && data[length - 1] == ' ')
                --length;
        }
        return {data, length};
    }
    case SQL_VARYING:
        return {data + sizeof(short), static_cast<std::size_t>(load<short>(data))};
    default:
        return {data, static_cast<std::size_t>(var.sqllen)};
    }
}

void setText(RecordWriter& writer, int column, const CharacterSet& set, std::string_view bytes,
             std::string& scratch) {
    // UTF-8 texts go into the record as they are read, without a copy on the way.
    if (set.isUtf8() && (bytes.empty() || bytes.front() != '\xFF')) {
        writer.setBytes(column, bytes);
        return;
    }
    scratch.clear();
    set.decode(bytes, scratch);
    writer.setBytes(column, scratch);
}

void decodeValue(RecordWriter& writer, int i, short type, const CharacterSet* set,
                 std::string_view bytes, std::string& scratch) {
    const char* data = bytes.data();
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
        setText(writer, i, *set, bytes, scratch);
        break;
    case SQL_SHORT:
        writer.setInt(i, load<ISC_SHORT>(data));
        break;
    case SQL_LONG:
        writer.setInt(i, load<ISC_LONG>(data));
        break;
    case SQL_INT64:
        writer.setInt(i, load<ISC_INT64>(data));
        break;
    case SQL_BOOLEAN:
        writer.setInt(i, load<unsigned char>(data) ? 1 : 0);
        break;
    case SQL_FLOAT:
        writer.setDouble(i, load<float>(data));
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        writer.setDouble(i, load<double>(data));
        break;
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(data);
        writer.setDateTime(i, DateTime{stamp.timestamp_date, stamp.timestamp_time});
        break;
    }
    case SQL_TYPE_DATE:
        writer.setDateTime(i, DateTime{load<ISC_DATE>(data), 0});
        break;
    case SQL_TYPE_TIME:
        writer.setDateTime(i, DateTime{0, load<ISC_TIME>(data)});
        break;
    case SQL_BLOB:
        if (set)
            setText(writer, i, *set, bytes, scratch);
        else
            writer.setBytes(i, bytes);
        break;
    case SQL_ARRAY:
        // The array is there; its elements are not read, and its identifier means nothing
        // outside this transaction.
        writer.setBytes(i, {});
        break;
    default:
        writer.setNull(i);
        break;
    }
}

} // namespace lirko::firebird
