#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <cstddef>
#include <optional>

class QWidget;

namespace lirko {

// Bytes that did not decode in their column's set show as text ("\xC4iti \x80"), a text someone
// could also type. Wherever they show, they look different (italic, in a colour of their own)
// and their tool tip says what they are, byte by byte.

// The value is a text of bytes that did not decode, shown as its text (not as a placeholder).
bool showsRawBytes(const FieldDef& def, const Value& value);
// "1 byte", "16 bytes".
QString byteCountText(std::size_t count);
// "16 bytes that are not text in character set OCTETS: C4 69 74 69 20 80 ..."; empty for any
// other value.
QString rawBytesToolTip(const FieldDef& def, const Value& value);
// The look's parts: a font with only the italic set, to be resolved against the control's font,
// and the text colour.
QFont rawBytesFont();
QColor rawBytesColor();

// Gives a line edit the look while it shows raw bytes and takes it off again, leaving the font
// and colours it was given otherwise as they were.
class RawBytesStyle {
public:
    void apply(QWidget& widget, bool raw);

private:
    std::optional<QFont> font_;
    std::optional<QPalette> palette_;
};

} // namespace lirko
