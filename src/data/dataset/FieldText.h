#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"
#include "data/dataset/Value.h"

#include <QChar>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace lirko {

// Conversions between field values and the texts that controls show and take. They depend only
// on the field's description, so they can be checked (and fuzzed) on their own.

// What a grid shows: "" for null, "(MEMO)" for a large object ("(Memo)" when null).
QString fieldDisplayText(const FieldDef& def, const Value& value);
// What an edit shows for changing: as the display text, but a memo as its whole text.
QString fieldEditText(const FieldDef& def, const Value& value);
// The value a typed text stands for; an empty text is null. Raises EConvertError (or
// EDatabaseError for a number outside the field's range).
Value fieldValueFromText(const FieldDef& def, const QString& text);
// A value as its field's column stores it: a single-precision number rounded to single
// precision (EDatabaseError beyond its range); a date-only value with a time of day other than
// midnight refused with EConvertError. Other values pass unchanged.
Value fieldValueAsStored(const FieldDef& def, Value value);
// The checks a typed value meets, for a value that comes whole from elsewhere (a snapshot file):
// an integer within its type's range (a boolean 0 or 1), an unscaled number within what its
// column stores, a single-precision number within the single range, a date-only value at
// midnight, a text no longer than its field (checkTextFits). Raises the error typing it would.
void checkIntegerFits(const FieldDef& def, std::int64_t value);
void checkValueFits(const FieldDef& def, const Value& value);
// Whether a typed character can be part of a text of this type.
bool isValidFieldChar(FieldType type, QChar c);
// False for binary data, which shows a placeholder such as "(BLOB)": no text stands for its
// value, so none may be written into it.
bool fieldTakesText(FieldType type);

// Where a field's display text can be had from its stored value without building the string:
// a text's bytes are its display text when they are UTF-8 (TextValue.h); a number's or a date's
// text is ASCII, written straight from the value (formatStoredAscii). Built: only
// fieldDisplayText gives it.
enum class StoredText : std::uint8_t { Built, Bytes, Ascii };
StoredText storedTextOf(const FieldDef& def);
// The same for the editing text (fieldEditText): a memo's is its bytes too.
StoredText storedEditTextOf(const FieldDef& def);
// Room for the longest text formatStoredAscii writes.
constexpr std::size_t kStoredAsciiSize = 64;
// The display text of the non-null value in `column` of an Ascii field, into buf; returns its
// length, or 0 for a value whose text only fieldDisplayText makes (a date outside the years 0
// to 9999).
std::size_t formatStoredAscii(const FieldDef& def, const Record& record, int column, char* buf);

// The parts used above, for reuse by writers of texts.
// The shortest text that reads back as the same double.
QString formatFloat(double value);
// A floating-point field's text: the shortest that reads back as the same number, single or
// double as the field holds it, so that no two values look alike and every text reads back.
QString formatFloat(const FieldDef& def, double value);
QString formatScaled(std::int64_t unscaled, int scale);
QString formatDateTime(FieldType type, DateTime value);

} // namespace lirko
