/*
 * Turns text into the bytes a field holds and back, with a second, raw form for bytes that are not
 * readable text. Validity as UTF-8 is the one test that tells the two forms apart, so raw values
 * are built through appendRawText() and read through rawTextBytes(). On the way in,
 * textFieldValue() first looks for carried bytes, then checks the text against the field's size
 * and character set. On the way out, textValueText() is for reading and carriedText() for a later
 * return through textFieldValue().
 */
#include "data/dataset/TextValue.h"

#include "core/Exceptions.h"
#include "data/dataset/TextCharSet.h"

#include <QByteArrayView>
#include <algorithm>
#include <optional>

namespace lirko {
namespace {

constexpr char kRawMark = '\xFF';

bool isValidUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

// At least four hexadecimal digits, filled with zeros: U+00E9, U+1F480.
QString codePoint(char32_t c) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The first lone surrogate of a text, 0 when there is none.
char32_t loneSurrogate(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return c.unicode();
    }
    return 0;
}

// Byte E9 travels as U+DCE9. Bytes below 80 travel as plain characters, so U+DC00 to U+DC7F are
// not carried bytes.
constexpr char16_t kCarriedByteBase = 0xDC00;

bool isCarriedByte(QChar c) {
    return c.unicode() >= kCarriedByteBase + 0x80 && c.unicode() <= kCarriedByteBase + 0xFF;
}

// The bytes a carried text stands for; none when it carries no byte, or holds a lone surrogate
// that is not a carried byte.
std::optional<std::string> carriedBytes(const QString& text) {
    // Nearly every text carries no byte: it is looked at once, and nothing is built for it.
    if (std::none_of(text.begin(), text.end(), isCarriedByte))
        return std::nullopt;
    // The quick look above also stops at the low half of a proper pair: U+1F480 is D83D DC80. The
    // loop takes such a pair whole, so `carries` stays false and the text is treated as ordinary.
    bool carries = false;
    std::string bytes;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (isCarriedByte(c)) {
            carries = true;
            bytes.push_back(static_cast<char>(c.unicode() - kCarriedByteBase));
            continue;
        }
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            length = 2;
        else if (c.isSurrogate())
            return std::nullopt;
        // Both halves of a pair must be converted together, as neither half has a UTF-8 form
        // alone.
        bytes.append(QStringView(text).mid(i, length).toUtf8().toStdString());
        i += length - 1;
    }
    if (!carries)
        return std::nullopt;
    return bytes;
}

// A value of a set of bytes, as the database stores it: a CHAR column's bytes fill its length
// with zero bytes there, and a read gives every one of them back.
std::string storedBytesValue(const FieldDef& def, std::string bytes) {
    // Filling comes before the raw form is made, because the added zeros count when deciding on
    // the mark. "AB" in a CHAR of 4 bytes becomes 41 42 00 00, which is valid UTF-8 and so gets FF
    // in front.
    if (def.type == FieldType::ftFixedChar && def.size > 0 &&
        bytes.size() < static_cast<std::size_t>(def.size))
        bytes.resize(static_cast<std::size_t>(def.size), '\0');
    std::string value;
    appendRawText(bytes, value);
    return value;
}

bool holdsBytes(const FieldDef& def) {
    return isStringType(def.type) && def.charSet && def.charSet->holdsBytes();
}

// Bytes that did not decode: only their number can be held against the column.
void checkByteCount(const FieldDef& def, std::size_t bytes) {
    if (!isStringType(def.type) || def.size <= 0)
        return;
    // Without a known set a character may take 4 bytes, the longest in UTF-8, so a field of size
    // 10 takes up to 40 bytes. A size of 0 or less sets no limit.
    const int perCharacter = def.charSet ? def.charSet->maxBytesPerCharacter() : 4;
    const auto capacity =
        static_cast<std::size_t>(def.size) * static_cast<std::size_t>(perCharacter);
    if (bytes > capacity) {
        throw EDatabaseError(QStringLiteral("Text is too long for field '%1': %2 bytes, at most %3")
                                 .arg(def.name, QString::number(bytes), QString::number(capacity)));
    }
}

[[noreturn]] void tooManyCharacters(const FieldDef& def, std::size_t characters) {
    throw EDatabaseError(
        QStringLiteral("Text is too long for field '%1': %2 characters, at most %3")
            .arg(def.name, QString::number(characters), QString::number(def.size)));
}

// The bytes skip the check for characters the set lacks; the limit on their number still applies,
// before any zero bytes are added.
std::string carriedFieldValue(const FieldDef& def, const std::string& bytes) {
    checkByteCount(def, bytes.size());
    if (holdsBytes(def))
        return storedBytesValue(def, bytes);
    std::string value;
    appendRawText(bytes, value);
    return value;
}

// UTF-16 units less the second half of each pair. The result is right only for text without lone
// surrogates, which textFieldValue() refuses before it counts.
qsizetype characterCount(const QString& text) {
    qsizetype count = text.size();
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            --count;
    }
    return count;
}

} // namespace

bool isRawText(std::string_view value) {
    return !isValidUtf8(value);
}

std::string_view rawTextBytes(std::string_view value) {
    // One mark at most is removed: FF FF 41 stands for the bytes FF 41.
    if (!value.empty() && value.front() == kRawMark)
        value.remove_prefix(1);
    return value;
}

void appendRawText(std::string_view bytes, std::string& out) {
    // E9 alone is not valid UTF-8 and is appended as it is; C3 A9 would read as a letter and
    // becomes FF C3 A9. Bytes that start with FF need a mark too, or rawTextBytes() would take
    // their own first byte for it. No bytes at all become the mark alone.
    if ((!bytes.empty() && bytes.front() == kRawMark) || isValidUtf8(bytes))
        out.push_back(kRawMark);
    out.append(bytes);
}

QString textValueText(std::string_view value) {
    if (isValidUtf8(value))
        return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString text;
    for (const char ch : rawTextBytes(value)) {
        const auto b = static_cast<unsigned char>(ch);
        // Doubling keeps a real backslash apart from one that starts an escape: the bytes 5C E9
        // show as \\\xE9. A value that is valid UTF-8 has returned above with its backslashes
        // single.
        if (b == '\\') {
            text += QStringLiteral("\\\\");
        } else if (b >= 0x20 && b < 0x7F) {
            text += QLatin1Char(static_cast<char>(b));
        } else {
            text += QStringLiteral("\\x");
            text += QLatin1Char(kHex[b >> 4]);
            text += QLatin1Char(kHex[b & 0xF]);
        }
    }
    return text;
}

QString carriedText(std::string_view value) {
    if (isValidUtf8(value))
        return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    QString text;
    for (const char ch : rawTextBytes(value)) {
        const auto b = static_cast<unsigned char>(ch);
        text += b < 0x80 ? QChar(b) : QChar(static_cast<char16_t>(kCarriedByteBase + b));
    }
    return text;
}

std::string textFieldValue(const FieldDef& def, const QString& text) {
    // This must come before the check for lone surrogates, since carried bytes are lone surrogates
    // themselves and would be refused there.
    if (const auto bytes = carriedBytes(text))
        return carriedFieldValue(def, *bytes);
    if (const char32_t lone = loneSurrogate(text)) {
        throw EConvertError(QStringLiteral("Text for field '%1' is not valid Unicode: lone "
                                           "surrogate %2")
                                .arg(def.name, codePoint(lone)));
    }
    const QByteArray utf8 = text.toUtf8();
    std::string value(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // Fields that are neither string nor blob get the UTF-8 bytes with no check of length or
    // character set.
    if (!isStringType(def.type) && !isBlobType(def.type))
        return value;
    const bool limited = isStringType(def.type) && def.size > 0;
    if (limited) {
        const qsizetype characters = characterCount(text);
        if (characters > def.size)
            tooManyCharacters(def, static_cast<std::size_t>(characters));
    }
    // Blobs pass through here too: their characters must exist in the set, but the byte limit
    // applies only to a string field with a size.
    if (def.charSet) {
        char32_t missing = 0;
        const auto bytes = def.charSet->encodedLength(value, missing);
        if (!bytes) {
            throw EConvertError(
                QStringLiteral("Character '%1' (%2) cannot be stored in field '%3' (character "
                               "set %4)")
                    .arg(QString::fromUcs4(&missing, 1), codePoint(missing), def.name,
                         def.charSet->name()));
        }
        // Meaningful only when `limited` holds; for other fields the size may be no length at all.
        const auto capacity = static_cast<std::size_t>(def.size) *
                              static_cast<std::size_t>(def.charSet->maxBytesPerCharacter());
        if (limited && *bytes > capacity) {
            throw EDatabaseError(
                QStringLiteral(
                    "Text is too long for field '%1': %2 bytes in character set %3, at most %4")
                    .arg(def.name, QString::number(*bytes), def.charSet->name(),
                         QString::number(capacity)));
        }
    }
    // The set's encoding checked the text as its ASCII bytes.
    if (holdsBytes(def))
        return storedBytesValue(def, std::move(value));
    return value;
}

void checkTextFits(const FieldDef& def, std::string_view value) {
    if (!isStringType(def.type) || def.size <= 0)
        return;
    // Raw bytes have no characters to count, so they are measured without the mark against size
    // times the bytes per character.
    if (isRawText(value))
        return checkByteCount(def, rawTextBytes(value).size());
    // Valid UTF-8: every byte but the continuation bytes starts a character.
    std::size_t characters = 0;
    // In C3 A9 the first byte masks to C0 and counts, the second masks to 80 and does not: one
    // character.
    for (const char ch : value)
        characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    if (characters > static_cast<std::size_t>(def.size))
        tooManyCharacters(def, characters);
}

} // namespace lirko
