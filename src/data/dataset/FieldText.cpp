/*
 * Converts field values to text and back, and checks that a value fits its field. Reading a text
 * goes from fieldValueFromText() to a parser for the field's type, then to a range check, and
 * raises with the offending text when either fails. Writing goes through a Value in
 * fieldDisplayText() and fieldEditText(), or straight from a record into a character buffer in
 * formatStoredAscii(); both use the same number and date writers, so the texts agree. Numbers are
 * parsed and written without regard to the locale.
 */
#include "data/dataset/FieldText.h"

#include "core/Exceptions.h"
#include "data/dataset/Calendar.h"
#include "data/dataset/DataSetTexts.h"
#include "data/dataset/TextValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace lirko {
namespace {

// These types are edited as text although a grid shows only their type name, which is why
// fieldTakesText() and the edit text functions make an exception for them.
bool isTextMemo(FieldType type) {
    return type == FieldType::ftMemo || type == FieldType::ftFmtMemo;
}

// Types shown by their name in parentheses rather than by their value.
bool showsTypeName(FieldType type) {
    return type == FieldType::ftBytes || type == FieldType::ftVarBytes || isBlobType(type) ||
           isStructuredType(type);
}

bool isDateTimeType(FieldType type) {
    return slotKind(type) == SlotKind::DateTime;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatDate(const CivilDateTime& c) {
    return QStringLiteral("%1-%2-%3")
        .arg(c.year, 4, 10, QLatin1Char('0'))
        .arg(twoDigits(c.month), twoDigits(c.day));
}

// Seconds show as many decimals as they have: none, milliseconds, or all four of the stored
// tenths of a millisecond.
QString formatTime(const CivilDateTime& c) {
    QString text = twoDigits(c.hour) + QLatin1Char(':') + twoDigits(c.minute) + QLatin1Char(':') +
                   twoDigits(c.second);
    // 120 milliseconds and 5 tenths give ".1205", 120 milliseconds alone ".120", and 50
    // milliseconds ".050"; without the zero padding the last would read as half a second.
    if (c.tenthMillisecond != 0)
        text += QStringLiteral(".%1").arg(c.millisecond * 10 + c.tenthMillisecond, 4, 10,
                                          QLatin1Char('0'));
    else if (c.millisecond != 0)
        text += QStringLiteral(".%1").arg(c.millisecond, 3, 10, QLatin1Char('0'));
    return text;
}

[[noreturn]] void convertError(const char* format, const QString& text) {
    throw EConvertError(formatMessage(format, text));
}

// A well-formed value outside the range raises EDatabaseError, while a text of the wrong form
// raises EConvertError through convertError().
[[noreturn]] void rangeError(const QString& text, const FieldDef& def, const QString& min,
                             const QString& max) {
    throw EDatabaseError(
        QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
            .arg(text, def.name, min, max));
}

// Small hand-written scanner: the accepted forms are few, and a parser that only walks the
// text cannot be led astray by locale settings.
class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // Moves on only when the character matches, so a caller can try one separator and then another
    // at the same place.
    bool take(char c) {
        if (!atEnd() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // 1 to maxDigits decimal digits.
    std::optional<int> number(int maxDigits) {
        int value = 0;
        int digits = 0;
        // Stops after maxDigits and leaves the rest unread. From "12345" with a limit of 4 it
        // takes 1234, and the 5 left over then fails the caller's next test.
        while (!atEnd() && digits < maxDigits && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }
    bool skipSpaces() {
        const std::size_t start = pos_;
        while (!atEnd() && text_[pos_] == ' ')
            ++pos_;
        return pos_ > start;
    }
    std::size_t position() const { return pos_; }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

private:
    // A reference, not a copy: the text must outlive the scanner.
    const std::string& text_;
    std::size_t pos_ = 0;
};

// "yyyy-m-d" or "d.m.yyyy".
bool scanDate(Scanner& s, CivilDateTime& c) {
    // The first number may be a year or a day, and the separator after it decides: "2024-3-5" and
    // "5.3.2024" are the same date. A short year is taken as written, so "24-3-5" means the year
    // 24. The ranges of month and day are not checked here.
    const auto first = s.number(4);
    if (!first)
        return false;
    if (s.take('-')) {
        const auto month = s.number(2);
        if (!month || !s.take('-'))
            return false;
        const auto day = s.number(2);
        if (!day)
            return false;
        c.year = *first;
        c.month = *month;
        c.day = *day;
        return true;
    }
    if (s.take('.')) {
        const auto month = s.number(2);
        if (!month || !s.take('.'))
            return false;
        const auto year = s.number(4);
        if (!year)
            return false;
        c.day = *first;
        c.month = *month;
        c.year = *year;
        return true;
    }
    return false;
}

// "h:mm", "h:mm:ss" or "h:mm:ss" with one to four decimals (the stored tenths of a
// millisecond).
bool scanTime(Scanner& s, CivilDateTime& c) {
    const auto hour = s.number(2);
    if (!hour || !s.take(':'))
        return false;
    const auto minute = s.number(2);
    if (!minute)
        return false;
    c.hour = *hour;
    c.minute = *minute;
    if (s.take(':')) {
        const auto second = s.number(2);
        if (!second)
            return false;
        c.second = *second;
        if (s.take('.')) {
            const std::size_t start = s.position();
            auto fraction = s.number(4);
            if (!fraction)
                return false;
            // Brings a short fraction to four digits, so that it counts tenths of a millisecond:
            // "5" becomes 5000, which is 500 milliseconds, and "1205" gives 120 milliseconds and 5
            // tenths. A fifth digit stays unread and makes parseDateTime() refuse the text.
            for (auto digits = s.position() - start; digits < 4; ++digits)
                *fraction *= 10;
            c.millisecond = *fraction / 10;
            c.tenthMillisecond = *fraction % 10;
        }
    }
    return true;
}

// A date-only field reads a time part too: midnight is taken, and any other time is refused by
// the caller with a message naming the field instead of being dropped.
std::optional<DateTime> parseDateTime(FieldType type, const std::string& text) {
    Scanner s(text);
    CivilDateTime c;
    bool ok = false;
    if (type == FieldType::ftTime) {
        ok = scanTime(s, c);
        c.year = 1858; // the time-only value sits on day zero
        c.month = 11;
        c.day = 17;
    } else {
        ok = scanDate(s, c);
        // The time part needs a space before it. Without one the scan stops after the day, and the
        // test for the end of the text below refuses whatever follows.
        if (ok && s.skipSpaces() && !s.atEnd())
            ok = scanTime(s, c);
    }
    if (!ok || !s.atEnd())
        return std::nullopt;
    auto value = dateTimeFromCivil(c);
    // A time-only value must not carry a day, so the day is set to zero whatever the conversion
    // gave.
    if (value && type == FieldType::ftTime)
        value->days = 0;
    return value;
}

// toStdString() encodes as UTF-8, so a character outside ASCII arrives as bytes that the number
// and date parsers here refuse.
std::string trimmedLatin1(const QString& text) {
    return text.trimmed().toStdString();
}

std::optional<std::int64_t> parseInteger(const std::string& text) {
    std::string_view digits = text;
    // std::from_chars takes a leading minus but no plus, so one plus is removed here, and a second
    // one is refused below.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up, so "12a" is refused. A number beyond 64 bits is refused here
    // as well, and the caller reports it as an invalid integer rather than as out of range.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

template <typename Real> std::optional<Real> parseFloat(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return std::nullopt;
    // Only digits, a sign, a point and an exponent: no "inf" or "nan" words.
    for (char ch : digits) {
        if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' ||
              ch == 'E'))
            return std::nullopt;
    }
    Real value = 0;
    // Reports a number too large and one too small for Real in the same way, as out of range;
    // parseReal() tells the two apart.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct RealText {
    std::optional<double> value;
    bool tooLarge = false; // a number, but beyond the field's range
};

// A single-precision field takes the single nearest to the text, as the database stores it. A
// number that neither type reaches is tried as a long double, which reaches far further: a
// large one is out of the field's range, a tiny one becomes the nearest denormal or zero.
RealText parseReal(const FieldDef& def, const std::string& text) {
    // The text is read directly as a float because going through double would round twice and
    // could end on a neighbouring value. When that fails, the double branch is skipped and the
    // long double below decides.
    if (isSingleFloat(def)) {
        if (const auto single = parseFloat<float>(text))
            return {static_cast<double>(*single)};
    } else if (const auto wide = parseFloat<double>(text)) {
        return {*wide};
    }
    const auto widest = parseFloat<long double>(text);
    if (!widest)
        return {};
    // Only numbers that the narrower type could not take get here, so the size tells which end was
    // missed. In a single-precision field "1e39" is too large, while "1e-50" goes on and becomes
    // 0.
    if (std::fabs(*widest) >= 1)
        return {std::nullopt, true};
    if (isSingleFloat(def))
        return {static_cast<double>(static_cast<float>(*widest))};
    return {static_cast<double>(*widest)};
}

struct ScaledText {
    std::optional<std::int64_t> value;
    bool tooLarge = false; // a decimal number, but beyond 64 bits at the field's scale
};

// A decimal text as unscaled digits at the given scale, rounded half away from zero.
ScaledText parseScaled(const std::string& text, int scale) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The magnitude as unsigned, so that the smallest value fits too.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t value = 0;
    bool overflow = false;
    auto push = [&](std::uint64_t digit) {
        // Tested before multiplying, so value never wraps. The flag stays set while the scan goes
        // on, so a bad character after too many digits still makes the text malformed and not
        // merely too large.
        if (overflow || value > (limit - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    };
    int digits = 0;
    int fractionDigits = 0;
    bool point = false;
    bool roundUp = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        // Also stops a second point and an exponent, so "1.2.3" and "1e3" are refused for scaled
        // fields.
        if (ch < '0' || ch > '9')
            return {};
        ++digits;
        if (point && fractionDigits >= scale) {
            // Only the first digit beyond the scale decides the rounding. At scale 2, "1.005"
            // gives 100 and rounds up to 101, "1.0049" stays 100, and "-1.005" gives -101 because
            // the magnitude is rounded before the sign is applied.
            if (fractionDigits == scale)
                roundUp = ch >= '5';
            ++fractionDigits;
            continue;
        }
        if (point)
            ++fractionDigits;
        push(static_cast<std::uint64_t>(ch - '0'));
    }
    // A text without a single digit, such as a lone sign or point, is no number.
    if (digits == 0)
        return {};
    // Fills up the missing decimals: "1.5" at scale 3 is 15 after the scan and 1500 here. It must
    // come before the rounding, which works on the full number of digits.
    for (; fractionDigits < scale; ++fractionDigits)
        push(0);
    if (roundUp) {
        // Rounding up from the limit would leave the 64-bit range, so this counts as overflow too.
        if (overflow || value == limit)
            overflow = true;
        else
            ++value;
    }
    if (overflow)
        return {std::nullopt, true};
    // Negated as unsigned, where wrapping is defined; the smallest 64-bit value has no positive
    // signed counterpart to negate.
    return {negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value),
            false};
}

struct IntegerRange {
    std::int64_t min;
    std::int64_t max;
};

// Types not named here get the full 64-bit range, which scaledRange() relies on for its widest
// case.
IntegerRange integerRange(FieldType type) {
    switch (type) {
    case FieldType::ftSmallint:
        return {-32768, 32767};
    case FieldType::ftWord:
        return {0, 65535};
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    default:
        return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    }
}

// The bounds are in unscaled units and come from the storage, not from the declared digits.
// Precision 4 with scale 2 allows -327.68 to 327.67, and a precision of 0 gets the 64-bit range.
IntegerRange scaledRange(const FieldDef& def) {
    // The driver gives the digits of the integer the column is stored in: 4, 9 or 18.
    if (def.precision > 0 && def.precision <= 4)
        return integerRange(FieldType::ftSmallint);
    if (def.precision > 0 && def.precision <= 9)
        return integerRange(FieldType::ftInteger);
    return integerRange(FieldType::ftLargeint);
}

// The shortest text that reads back as the same number, into buf (64 chars); its length.
template <typename Real> std::size_t shortestChars(Real value, char* buf) {
    // The caller's buffer must really have 64 characters, since that is the bound given here. No
    // terminator is written; the length returned is the only mark of the end.
    const auto [end, ec] = std::to_chars(buf, buf + 64, value);
    return ec != std::errc() ? 0 : static_cast<std::size_t>(end - buf);
}

template <typename Real> QString shortestText(Real value) {
    char buffer[64];
    return QString::fromLatin1(buffer, static_cast<qsizetype>(shortestChars(value, buffer)));
}

[[noreturn]] void floatRangeError(const QString& text, const FieldDef& def) {
    // The limit is written in the field's own precision, so a single-precision field names the
    // largest float and not its longer expansion as a double.
    const QString max = isSingleFloat(def) ? shortestText(std::numeric_limits<float>::max())
                                           : shortestText(std::numeric_limits<double>::max());
    rangeError(text, def, QLatin1Char('-') + max, max);
}

[[noreturn]] void dateWithTimeError(const QString& text, const FieldDef& def) {
    throw EConvertError(
        QStringLiteral("'%1' is not a valid date for field '%2', which holds no time of day")
            .arg(text, def.name));
}

} // namespace

QString formatFloat(double value) {
    return shortestText(value);
}

QString formatFloat(const FieldDef& def, double value) {
    // Narrowed before it is written, because the shortest text depends on the type: the single
    // nearest to 0.1, held in a double, would show as 0.10000000149011612, but as a float it shows
    // as 0.1.
    if (isSingleFloat(def))
        return shortestText(static_cast<float>(value));
    return shortestText(value);
}

namespace {

// The largest scale whose text formatStoredNumber writes: a 64-bit number has at most 19 digits.
constexpr int kLargestStoredScale = 19;

// The sign, the digits of the magnitude and, with a scale, the point before the last `scale`
// digits, padded with zeros so that one digit stands before it. buf holds kStoredNumberSize.
std::size_t writeScaled(std::int64_t unscaled, int scale, char* buf) {
    const bool negative = unscaled < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(unscaled) : static_cast<std::uint64_t>(unscaled);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const auto count = static_cast<int>(end - digits);
    char* out = buf;
    if (negative)
        *out++ = '-';
    // A scale of zero or less writes a whole number without a point.
    if (scale <= 0) {
        std::memcpy(out, digits, static_cast<std::size_t>(count));
        return static_cast<std::size_t>(out - buf + count);
    }
    char padded[kStoredAsciiSize];
    // Zeros are added until one digit is left before the point. For -5 at scale 2, count is 1 and
    // zeros is 2, so the padded digits are "005" and the text is "-0.05". For 12345 at scale 2
    // nothing is added, and before is 3, which gives "123.45".
    const int zeros = std::max(scale + 1 - count, 0);
    std::memset(padded, '0', static_cast<std::size_t>(zeros));
    std::memcpy(padded + zeros, digits, static_cast<std::size_t>(count));
    const int before = zeros + count - scale;
    std::memcpy(out, padded, static_cast<std::size_t>(before));
    out += before;
    *out++ = '.';
    std::memcpy(out, padded + before, static_cast<std::size_t>(scale));
    out += scale;
    return static_cast<std::size_t>(out - buf);
}

// Fills the width from the right and returns the place after it. The value must not be negative or
// need more digits than width, since higher digits would be dropped silently; writeDateTime()
// checks this before the first call.
char* putNumber(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

// formatDateTime's text for the years 0 to 9999 (4-digit years, 2-digit parts), into buf; 0
// for any other value.
std::size_t writeDateTime(FieldType type, DateTime value, char* buf) {
    const CivilDateTime c = civilFromDateTime(value);
    // putNumber() has fixed widths, so any part that would not fit gives up before a character is
    // written, and the result 0 sends formatDateTime() to its slower path.
    if (!within(c.year, 0, 9999) || !within(c.month, 0, 99) || !within(c.day, 0, 99) ||
        !within(c.hour, 0, 99) || !within(c.minute, 0, 99) || !within(c.second, 0, 99) ||
        !within(c.millisecond, 0, 999) || !within(c.tenthMillisecond, 0, 9))
        return 0;
    char* out = buf;
    const bool date = type != FieldType::ftTime;
    // A time field shows its time even at midnight, a date field shows none, and the other types
    // drop the time part when it is exactly midnight.
    const bool time =
        type == FieldType::ftTime ||
        (type != FieldType::ftDate && value.fraction % DateTime::kFractionsPerDay != 0);
    if (date) {
        out = putNumber(out, c.year, 4);
        *out++ = '-';
        out = putNumber(out, c.month, 2);
        *out++ = '-';
        out = putNumber(out, c.day, 2);
    }
    if (time) {
        if (date)
            *out++ = ' ';
        out = putNumber(out, c.hour, 2);
        *out++ = ':';
        out = putNumber(out, c.minute, 2);
        *out++ = ':';
        out = putNumber(out, c.second, 2);
        // Must choose the decimals as formatTime() does, since formatDateTime() uses one or the
        // other depending on the year.
        if (c.tenthMillisecond != 0) {
            *out++ = '.';
            out = putNumber(out, c.millisecond * 10 + c.tenthMillisecond, 4);
        } else if (c.millisecond != 0) {
            *out++ = '.';
            out = putNumber(out, c.millisecond, 3);
        }
    }
    return static_cast<std::size_t>(out - buf);
}

} // namespace

QString formatScaled(std::int64_t unscaled, int scale) {
    // Scales up to this limit fit the stack buffer; larger ones are put together as a string
    // below.
    if (scale <= kLargestStoredScale) {
        char buf[kStoredAsciiSize];
        return QString::fromLatin1(buf, static_cast<qsizetype>(writeScaled(unscaled, scale, buf)));
    }
    const bool negative = unscaled < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(unscaled) : static_cast<std::uint64_t>(unscaled);
    QString digits = QString::number(magnitude);
    // Pads until one digit is left before the point. For 5 at scale 20, twenty zeros go in front,
    // and the point is then inserted after the first of them.
    if (digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
    digits.insert(digits.size() - scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Tells how a field's display text can be had from a stored record: Ascii types are written by
// formatStoredAscii(), Bytes types hold their text as stored, and Built ones need
// fieldDisplayText(). The cases here must match what formatStoredAscii() can write.
StoredText storedTextOf(const FieldDef& def) {
    if (showsTypeName(def.type))
        return StoredText::Built;
    switch (slotKind(def.type)) {
    case SlotKind::Bytes:
        return StoredText::Bytes;
    case SlotKind::Int:
        // Booleans are stored as integers but shown as words, and formatStoredAscii() would write
        // 1 or 0.
        if (def.type == FieldType::ftBoolean)
            return StoredText::Built;
        if (isScaledType(def.type) && def.scale > kLargestStoredScale)
            return StoredText::Built;
        return StoredText::Ascii;
    case SlotKind::Double:
    case SlotKind::DateTime:
        return StoredText::Ascii;
    }
    return StoredText::Built;
}

StoredText storedEditTextOf(const FieldDef& def) {
    // A text memo is edited by its stored text, though a grid shows only its type name.
    return isTextMemo(def.type) ? StoredText::Bytes : storedTextOf(def);
}

// Makes no test for null; that is the caller's part. A result of 0 means nothing was written, as
// for a date outside the years 0 to 9999 or a type kept as bytes, and the text must then be made
// another way. buf needs room for at least the 64 characters that shortestChars() may use.
std::size_t formatStoredAscii(const FieldDef& def, const Record& record, int column, char* buf) {
    switch (slotKind(def.type)) {
    case SlotKind::Int:
        return writeScaled(record.intValue(column), isScaledType(def.type) ? def.scale : 0, buf);
    case SlotKind::Double:
        if (isSingleFloat(def))
            return shortestChars(static_cast<float>(record.doubleValue(column)), buf);
        return shortestChars(record.doubleValue(column), buf);
    case SlotKind::DateTime:
        return writeDateTime(def.type, record.dateTimeValue(column), buf);
    case SlotKind::Bytes:
        break;
    }
    return 0;
}

QString formatDateTime(FieldType type, DateTime value) {
    char buf[kStoredAsciiSize];
    // A length of 0 means that a part did not fit the fixed widths, so the text is built below
    // with as many digits as it needs.
    if (const std::size_t length = writeDateTime(type, value, buf))
        return QString::fromLatin1(buf, static_cast<qsizetype>(length));
    const CivilDateTime c = civilFromDateTime(value);
    if (type == FieldType::ftDate)
        return formatDate(c);
    if (type == FieldType::ftTime)
        return formatTime(c);
    if (value.fraction % DateTime::kFractionsPerDay == 0)
        return formatDate(c);
    return formatDate(c) + QLatin1Char(' ') + formatTime(c);
}

QString fieldDisplayText(const FieldDef& def, const Value& value) {
    // Comes before the test for null, because these types show something for null too: the name as
    // it stands, and in capitals when there is a value.
    if (showsTypeName(def.type)) {
        const QString name = fieldTypeName(def.type);
        return QLatin1Char('(') + (isNull(value) ? name : name.toUpper()) + QLatin1Char(')');
    }
    if (isNull(value))
        return {};
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        // Booleans and scaled numbers share the integer slot with plain integers, so the field's
        // type has to tell them apart.
        if (def.type == FieldType::ftBoolean)
            return *i != 0 ? QStringLiteral("True") : QStringLiteral("False");
        if (isScaledType(def.type))
            return formatScaled(*i, def.scale);
        return QString::number(*i);
    }
    if (const auto* d = std::get_if<double>(&value))
        return formatFloat(def, *d);
    if (const auto* t = std::get_if<DateTime>(&value))
        return formatDateTime(def.type, *t);
    return textValueText(std::get<std::string>(value));
}

QString fieldEditText(const FieldDef& def, const Value& value) {
    if (isTextMemo(def.type)) {
        const auto* bytes = std::get_if<std::string>(&value);
        return bytes ? textValueText(*bytes) : QString();
    }
    return fieldDisplayText(def, value);
}

Value fieldValueFromText(const FieldDef& def, const QString& text) {
    // Tested before the empty text, so a field that takes no text cannot be set to null this way
    // either.
    if (!fieldTakesText(def.type))
        throw EDatabaseError(formatMessage(kFieldReadOnlyText, def.name));
    // The text is not trimmed for this test. A few spaces are not null: a number field refuses
    // them as malformed, and a text field passes them on to textFieldValue().
    if (text.isEmpty())
        return {};
    const FieldType type = def.type;
    if (isIntegerType(type)) {
        const auto parsed = parseInteger(trimmedLatin1(text));
        if (!parsed)
            convertError(kInvalidIntegerText, text);
        const IntegerRange range = integerRange(type);
        // The parser takes any 64-bit number, so the narrower types are checked here: 40000 is a
        // valid integer but raises for ftSmallint, with the range -32768 to 32767 in the message.
        if (*parsed < range.min || *parsed > range.max) {
            rangeError(QString::number(*parsed), def, QString::number(range.min),
                       QString::number(range.max));
        }
        return *parsed;
    }
    if (type == FieldType::ftBoolean) {
        const QString word = text.trimmed();
        if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            word == QLatin1String("1"))
            return std::int64_t{1};
        if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
            word == QLatin1String("0"))
            return std::int64_t{0};
        convertError("'%s' is not a valid boolean value", text);
    }
    if (isFloatType(type)) {
        const RealText parsed = parseReal(def, trimmedLatin1(text));
        // Asked first, because a number that is too large has no value either and would otherwise
        // be reported as malformed.
        if (parsed.tooLarge)
            floatRangeError(text.trimmed(), def);
        if (!parsed.value)
            convertError("'%s' is not a valid floating point value", text);
        return *parsed.value;
    }
    if (isScaledType(type)) {
        const ScaledText parsed = parseScaled(trimmedLatin1(text), def.scale);
        const IntegerRange range = scaledRange(def);
        // Compares unscaled numbers. With precision 4 and scale 2, "400" is read as 40000, above
        // 32767, and the message gives the range as -327.68 to 327.67.
        if (parsed.tooLarge ||
            (parsed.value && (*parsed.value < range.min || *parsed.value > range.max))) {
            rangeError(text.trimmed(), def, formatScaled(range.min, def.scale),
                       formatScaled(range.max, def.scale));
        }
        if (!parsed.value)
            convertError("'%s' is not a valid floating point value", text);
        return *parsed.value;
    }
    if (isDateTimeType(type)) {
        const auto parsed = parseDateTime(type, trimmedLatin1(text));
        if (!parsed) {
            convertError(type == FieldType::ftDate   ? "'%s' is not a valid date"
                         : type == FieldType::ftTime ? "'%s' is not a valid time"
                                                     : "'%s' is not a valid date and time",
                         text);
        }
        // A midnight time typed after the date passes, as in "2024-03-05 00:00"; any other time
        // raises, so that no input is lost unnoticed.
        if (type == FieldType::ftDate && parsed->fraction != 0)
            dateWithTimeError(text, def);
        return *parsed;
    }
    return textFieldValue(def, text);
}

// Gives a value set directly the same treatment as a typed one: a single-precision field gets the
// nearest float, and a date field refuses a time of day. Other values, null among them, come back
// unchanged.
Value fieldValueAsStored(const FieldDef& def, Value value) {
    if (const auto* d = std::get_if<double>(&value); d != nullptr && isSingleFloat(def)) {
        const auto single = static_cast<float>(*d);
        // Only a finite number that turns infinite when narrowed is out of range, such as 1e39; a
        // value that was infinite or not a number before is passed through.
        if (std::isfinite(*d) && !std::isfinite(single))
            floatRangeError(formatFloat(*d), def);
        return static_cast<double>(single);
    }
    if (const auto* t = std::get_if<DateTime>(&value);
        t != nullptr && def.type == FieldType::ftDate && t->fraction != 0)
        dateWithTimeError(formatDateTime(FieldType::ftDateTime, *t), def);
    return value;
}

void checkIntegerFits(const FieldDef& def, std::int64_t value) {
    // Each kind of field that is stored as an integer has its own rule: booleans take 0 and 1,
    // scaled fields the range of their storage in unscaled units, and integers the range of their
    // type. The value is checked as stored, so 150 at scale 2 stands for 1.50.
    if (def.type == FieldType::ftBoolean) {
        if (value != 0 && value != 1)
            convertError("'%s' is not a valid boolean value", QString::number(value));
        return;
    }
    if (isScaledType(def.type)) {
        const IntegerRange range = scaledRange(def);
        if (value < range.min || value > range.max) {
            rangeError(formatScaled(value, def.scale), def, formatScaled(range.min, def.scale),
                       formatScaled(range.max, def.scale));
        }
        return;
    }
    if (!isIntegerType(def.type))
        return;
    const IntegerRange range = integerRange(def.type);
    if (value < range.min || value > range.max)
        rangeError(QString::number(value), def, QString::number(range.min),
                   QString::number(range.max));
}

void checkValueFits(const FieldDef& def, const Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return checkIntegerFits(def, *i);
    if (const auto* text = std::get_if<std::string>(&value)) {
        // Only string types have their text checked; the bytes of other types, such as memos, pass
        // as they are.
        if (isStringType(def.type))
            checkTextFits(def, *text);
        return;
    }
    // Called for its exceptions only; the converted value is dropped, so the caller still holds
    // the unrounded one.
    fieldValueAsStored(def, value);
}

bool fieldTakesText(FieldType type) {
    return !showsTypeName(type) || isTextMemo(type);
}

// Judges a single character without its place, so "1-2" can still be typed into an integer field;
// the whole text is judged by fieldValueFromText().
bool isValidFieldChar(FieldType type, QChar c) {
    const char16_t u = c.unicode();
    const bool digit = u >= u'0' && u <= u'9';
    if (isIntegerType(type))
        return digit || u == u'+' || u == u'-';
    if (isFloatType(type) || isScaledType(type))
        return digit || u == u'+' || u == u'-' || u == u'.' || u == u'e' || u == u'E';
    // These are the separators that scanDate() and scanTime() know, and the space between a date
    // and its time.
    if (isDateTimeType(type))
        return digit || u == u'-' || u == u'.' || u == u':' || u == u' ';
    return true;
}

} // namespace lirko
