/*
 * Prepares one statement parameter for the execute: it picks a client type from the kind of value,
 * writes the value's bytes into the slot and rewrites the descriptor to match. The type the
 * descriptor had on entry matters only where it changes the form, as for booleans, dates, times
 * and BLOBs. Texts pass through encodeText first, so length checks and BLOB contents use the
 * converted bytes.
 */
#include "data/firebird/FbParameters.h"

#include "data/firebird/FbValues.h"

#include <algorithm>
#include <cstring>

namespace lirko::firebird {
namespace {

// The most bytes a VARCHAR or CHAR parameter holds.
constexpr std::size_t kMaxStringBytes = 32765;

} // namespace

bool encodeText(const CharacterSet* set, const std::string& value, std::string& scratch,
                const std::string*& bytes) {
    // Bytes for other types, and texts already in UTF-8, go as they are.
    bytes = &value;
    // The byte 0xFF cannot occur in UTF-8, so a value that starts with it goes through encode even
    // for a UTF-8 set.
    if (!set || (set->isUtf8() && (value.empty() || value.front() != '\xFF')))
        return true;
    scratch.clear();
    if (!set->encode(value, scratch))
        return false;
    // The result points into either the value or the scratch string, so both must stay unchanged
    // while it is in use.
    bytes = &scratch;
    return true;
}

DbxStatus bindParameter(XSQLVAR& var, const SqlParam& param, const CharacterSet* set,
                        ParameterSlot& slot, const BlobWriter& writeBlob, std::string& message) {
    // The lowest bit of sqltype only says that nulls are allowed; it is masked off to compare
    // types and set again in every type written here.
    const short target = static_cast<short>(var.sqltype & ~1);
    std::string& buffer = slot.data;
    short& null = slot.null;
    null = 0;
    var.sqlind = &null;

    if (isNull(param.value)) {
        null = -1;
        var.sqltype = static_cast<short>(target | 1);
        // The zeroed buffer leaves room for the column's length, at least 8 bytes, plus a length
        // prefix: sqllen 20 gives 22 bytes, sqllen 4 gives 10.
        buffer.assign(static_cast<std::size_t>(std::max<int>(var.sqllen, 8)) + sizeof(short), '\0');
        var.sqldata = buffer.data();
        return dbx::kSuccess;
    }
    auto setType = [&var](int type, int length, int scale = 0, int subtype = 0) {
        var.sqltype = static_cast<short>(type | 1);
        var.sqllen = static_cast<short>(length);
        var.sqlscale = static_cast<short>(scale);
        var.sqlsubtype = static_cast<short>(subtype);
    };
    if (const auto* number = std::get_if<std::int64_t>(&param.value)) {
        if (target == SQL_BOOLEAN) {
            store(buffer, static_cast<unsigned char>(*number != 0));
            setType(SQL_BOOLEAN, 1);
        } else {
            store(buffer, static_cast<ISC_INT64>(*number));
            // The client counts decimal places as a negative scale: 12345 with param.scale 2 goes
            // as sqlscale -2, meaning 123.45.
            setType(SQL_INT64, 8, -param.scale);
        }
    } else if (const auto* real = std::get_if<double>(&param.value)) {
        store(buffer, *real);
        setType(SQL_DOUBLE, 8);
    } else if (const auto* stamp = std::get_if<DateTime>(&param.value)) {
        if (target == SQL_TYPE_DATE) {
            store(buffer, static_cast<ISC_DATE>(stamp->days));
            setType(SQL_TYPE_DATE, 4);
        } else if (target == SQL_TYPE_TIME) {
            store(buffer, static_cast<ISC_TIME>(stamp->fraction));
            setType(SQL_TYPE_TIME, 4);
        } else {
            store(buffer, ISC_TIMESTAMP{stamp->days, stamp->fraction});
            setType(SQL_TIMESTAMP, 8);
        }
    } else if (const auto* value = std::get_if<std::string>(&param.value)) {
        const std::string* bytes = nullptr;
        if (!encodeText(set, *value, slot.text, bytes)) {
            message = "Text has a character that character set " + set->name().toStdString() +
                      " cannot hold";
            return dbx::kDriverOwnMessage;
        }
        if (target == SQL_BLOB) {
            ISC_QUAD id{};
            if (const DbxStatus status = writeBlob(*bytes, id))
                return status;
            store(buffer, id);
            // The subtype is passed back in, as setType would otherwise reset it to 0.
            setType(SQL_BLOB, sizeof id, 0, var.sqlsubtype);
        } else if (bytes->size() > kMaxStringBytes) {
            message = "String parameter is too long";
            return dbx::kInvalidLength;
        } else if (param.type == FieldType::ftFixedChar) {
            buffer = *bytes;
            setType(SQL_TEXT, static_cast<int>(bytes->size()));
        } else {
            const auto length = static_cast<short>(bytes->size());
            // A VARYING value starts with its length in two bytes, which sqllen does not count:
            // "abc" fills 5 bytes with sqllen 3.
            buffer.assign(sizeof length, '\0');
            std::memcpy(buffer.data(), &length, sizeof length);
            buffer += *bytes;
            setType(SQL_VARYING, length);
        }
    }
    // Taken only once the buffer is complete, since filling it may move its storage.
    var.sqldata = buffer.data();
    return dbx::kSuccess;
}

} // namespace lirko::firebird
