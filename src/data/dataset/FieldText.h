#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"

#include <QChar>
#include <QString>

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
// Whether a typed character can be part of a text of this type.
bool isValidFieldChar(FieldType type, QChar c);

// The parts used above, for reuse by writers of texts.
QString formatFloat(double value);
QString formatScaled(std::int64_t unscaled, int scale);
QString formatDateTime(FieldType type, DateTime value);

} // namespace lirko
