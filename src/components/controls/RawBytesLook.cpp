/*
 * Decides whether a value is shown as raw bytes, and supplies the tip, font and colour for it.
 * showsRawBytes is the one test behind the tip; RawBytesStyle takes the answer as a flag and keeps
 * the widget's earlier font and palette to put back.
 */
#include "components/controls/RawBytesLook.h"

#include "components/application/Theme.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"

#include <QWidget>

namespace lirko {
namespace {

// A long value lists its first bytes only: a tool tip is read, not scrolled.
constexpr std::size_t kBytesListed = 64;

} // namespace

bool showsRawBytes(const FieldDef& def, const Value& value) {
    const auto* bytes = std::get_if<std::string>(&value);
    // The pointer is null for a value that holds no string, so it is tested before it is read.
    return bytes != nullptr && fieldTakesText(def.type) && isRawText(*bytes);
}

QString byteCountText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

QString rawBytesToolTip(const FieldDef& def, const Value& value) {
    if (!showsRawBytes(def, value))
        return {};
    const std::string_view bytes = rawTextBytes(std::get<std::string>(value));
    QString text = byteCountText(bytes.size());
    text += def.charSet
                ? QStringLiteral(" that are not text in character set %1:").arg(def.charSet->name())
                : QStringLiteral(" that are not UTF-8 text:");
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < bytes.size() && i < kBytesListed; ++i) {
        // Without the cast a signed char above 7F would give a negative index. C4 gives 12 and 4,
        // so "C4".
        const auto b = static_cast<unsigned char>(bytes[i]);
        text += QLatin1Char(' ');
        text += QLatin1Char(kHex[b >> 4]);
        text += QLatin1Char(kHex[b & 0xF]);
    }
    // 64 bytes are listed whole; a 65th brings the dots.
    if (bytes.size() > kBytesListed)
        text += QStringLiteral(" \u2026");
    return text;
}

QFont rawBytesFont() {
    QFont font;
    font.setItalic(true);
    // Only the italic is the look's own; everything else comes from the control.
    font.setResolveMask(QFont::StyleResolved);
    return font;
}

QColor rawBytesColor() {
    return textOnBase(QColor(128, 0, 128));
}

void RawBytesStyle::apply(QWidget& widget, bool raw) {
    // A filled font_ means that the look is on. Repeated calls with the same flag change nothing,
    // so the saved font is never replaced by the italic one.
    if (raw && !font_) {
        font_ = widget.font();
        palette_ = widget.palette();
        widget.setFont(rawBytesFont().resolve(*font_));
        QPalette palette = *palette_;
        palette.setColor(QPalette::Text, rawBytesColor());
        widget.setPalette(palette);
    } else if (!raw && font_) {
        widget.setFont(*font_);
        widget.setPalette(*palette_);
        font_.reset();
        palette_.reset();
    }
}

} // namespace lirko
