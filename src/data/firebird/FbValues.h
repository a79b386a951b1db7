#pragma once

#include "data/dataset/Record.h"
#include "data/driver/CharacterSets.h"

#include <cstring>
#include <ibase.h>
#include <string>
#include <string_view>

namespace lirko::firebird {

// The values of result columns as the client leaves them in the descriptors, turned into the
// dataset's values. Nothing here calls the client library, so it runs on any thread.

// A value of type T from the native bytes at `data`, which need not be aligned.
template <typename T> T load(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The native bytes of a value.
template <typename T> void store(std::string& buffer, const T& value) {
    buffer.assign(sizeof value, '\0');
    std::memcpy(buffer.data(), &value, sizeof value);
}

// The column holds NULL in the current row.
bool holdsNull(const XSQLVAR& var);
// The bytes of a column's value in the current row as the client left them: a CHAR's with its
// trailing blanks trimmed when the connection trims (not of OCTETS, whose every byte is data), a
// VARCHAR's after its length, a BLOB's id, a number's or a date's native bytes.
std::string_view valueBytes(const XSQLVAR& var, bool trimChar);

// Puts a text column's value in the writer: the bytes decoded from the column's set, through
// `scratch` when they are not UTF-8 already.
void setText(RecordWriter& writer, int column, const CharacterSet& set, std::string_view bytes,
             std::string& scratch);
// Turns the bytes of a value (as valueBytes gives them, a BLOB's as read) into the column's value
// in the writer. `type` is the column's SQL type without the nullable bit; `set` the character
// set of a text column or text BLOB, null for other types.
void decodeValue(RecordWriter& writer, int column, short type, const CharacterSet* set,
                 std::string_view bytes, std::string& scratch);

} // namespace lirko::firebird
