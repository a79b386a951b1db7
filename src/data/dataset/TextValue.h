#pragma once

#include "data/dataset/FieldDef.h"

#include <QString>
#include <string>
#include <string_view>

namespace lirko {

// Text values are UTF-8. Bytes read from the database that do not decode in their column's
// character set are kept as they were, in the raw form, so that they go back unchanged: a value
// that is not valid UTF-8 holds such bytes, with a byte FF in front when the bytes would read as
// UTF-8 or begin with FF themselves (FF is never part of UTF-8).

bool isRawText(std::string_view value);
// The bytes a raw value holds.
std::string_view rawTextBytes(std::string_view value);
// Appends the raw form of bytes that did not decode.
void appendRawText(std::string_view bytes, std::string& out);

// What a text value shows: the text itself; for a raw value its bytes, printable ASCII as it is,
// a backslash doubled and every other byte as "\xHH".
QString textValueText(std::string_view value);

// A text value in the form that carries it whole through Lirko's own clipboard: the text itself,
// or for a raw value its bytes, ASCII as it is and every other byte B as the lone surrogate
// U+DC00 + B (U+DC80 to U+DCFF), which no keyboard and no other program's text gives.
QString carriedText(std::string_view value);

// The value for a text the user gave to a text field (string or memo). Refuses a character the
// column's set has no place for or a lone surrogate (EConvertError), and a text longer than the
// field's size in characters or, encoded, than the column's bytes (EDatabaseError); both name
// the field. A carried text (carriedText) gives back the raw value of its bytes, refused only
// when there are more bytes than the column holds. A column of a set of bytes (OCTETS) gets the
// raw value of what the database stores, a CHAR's filled up with zero bytes.
std::string textFieldValue(const FieldDef& def, const QString& text);

// A value held in a text field of a limited size, from elsewhere than typing (a snapshot file):
// raises what textFieldValue raises for too long a text, counting characters, or for bytes that
// did not decode, bytes against the column's bytes.
void checkTextFits(const FieldDef& def, std::string_view value);

} // namespace lirko
