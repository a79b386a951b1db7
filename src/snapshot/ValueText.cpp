/*
 * Turns field values into packet text and back, without using the locale. The codec chosen for a
 * field tells which formatter and parser fit it; the formatters fill a caller's buffer and the
 * parsers accept a text only as a whole. Dates pass through a day count based on 1970, shifted to
 * and from the database's own day 0. The last functions convert between UTF-8 and UTF-16 and
 * refuse or replace what cannot be carried.
 */
#include "snapshot/ValueText.h"

#include <charconv>
#include <cstring>

namespace lirko::snapshot {
namespace {

// Days from 1858-11-17 (the database's day 0) to 1970-01-01.
constexpr std::int64_t kDaysBefore1970 = 40587;

// Howard Hinnant's civil calendar algorithms, days counted from 1970-01-01.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 0000-03-01. With years starting in March the leap day is the last day of a
    // year, so month lengths need no leap case.
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down: -1 gives
    // era -1, and the day within the era stays in 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and gives year 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and 153 days span five of them. For 1970-01-01 the day of year
    // is 306, which gives month 10 and day 1; that maps to January, and the year 1969 is then
    // raised to 1970.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
}

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    if (m <= 2)
        --y;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The inverse of the month step above: January is month 10, so 1 January gives (153 * 10 + 2)
    // / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so it must already be within 1 to 12; parseDateTime checks that
// first.
unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// The width is a minimum: 7 at width 2 gives 07, while a longer number is written whole. Returns
// the position after the last digit.
char* putDigits(char* out, std::uint64_t value, int width) {
    char tmp[24];
    auto [end, ec] = std::to_chars(tmp, tmp + sizeof tmp, value);
    for (auto n = end - tmp; n < width; ++n)
        *out++ = '0';
    std::memcpy(out, tmp, static_cast<std::size_t>(end - tmp));
    return out + (end - tmp);
}

// Reads exactly `width` digits (or at least one when width is 0, up to the next non-digit).
bool takeDigits(std::string_view& text, int width, std::uint64_t& value) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9' &&
           (width == 0 || n < std::size_t(width)))
        ++n;
    // At most 18 digits are taken, which always fit in 64 bits. A refusal leaves both the text and
    // the value untouched.
    if (n == 0 || (width != 0 && n != std::size_t(width)) || n > 18)
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + n, value);
    if (ec != std::errc())
        return false;
    text.remove_prefix(n);
    return true;
}

bool take(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// Surrogates and values above U+10FFFF are not tested here; the decoder refuses them itself.
bool isXmlChar(char32_t c) {
    if (c < 0x20)
        return c == '\t' || c == '\n'; // CR would come back as LF
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

ValueCodec valueCodec(FieldType type) {
    switch (slotKind(type)) {
    case SlotKind::Int:
        return ValueCodec::Int;
    case SlotKind::Double:
        return ValueCodec::Double;
    case SlotKind::DateTime:
        return ValueCodec::DateTime;
    case SlotKind::Bytes:
        break;
    }
    // Reached for byte slots alone; the type then separates text from raw bytes, and a type not
    // listed counts as binary.
    switch (type) {
    case FieldType::ftString:
    case FieldType::ftFixedChar:
    case FieldType::ftWideString:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
        return ValueCodec::Text;
    default:
        return ValueCodec::Binary;
    }
}

ValueCodec valueCodec(const FieldDef& def) {
    // The type alone cannot show single precision, so the whole definition is asked first.
    return isSingleFloat(def) ? ValueCodec::Single : valueCodec(def.type);
}

// No terminating zero is written; the caller must use the returned length.
std::size_t formatInt(char* buf, std::int64_t value) {
    return static_cast<std::size_t>(std::to_chars(buf, buf + kNumberBufferSize, value).ptr - buf);
}

std::size_t formatDouble(char* buf, double value) {
    return static_cast<std::size_t>(std::to_chars(buf, buf + kNumberBufferSize, value).ptr - buf);
}

std::size_t formatSingle(char* buf, double value) {
    // Narrowed before formatting, because the shortest text for 0.3f widened to double would be
    // 0.30000001192092896.
    const auto single = static_cast<float>(value);
    return static_cast<std::size_t>(std::to_chars(buf, buf + kNumberBufferSize, single).ptr - buf);
}

std::size_t formatDateTime(char* buf, DateTime value) {
    std::int64_t year;
    unsigned month, day;
    civilFromDays(static_cast<std::int64_t>(value.days) - kDaysBefore1970, year, month, day);
    char* out = buf;
    if (year < 0)
        *out++ = '-';
    // The sign is written separately so that the zero padding covers the digits alone: year -5
    // becomes -0005.
    out = putDigits(out, static_cast<std::uint64_t>(year < 0 ? -year : year), 4);
    *out++ = '-';
    out = putDigits(out, month, 2);
    *out++ = '-';
    out = putDigits(out, day, 2);
    *out++ = 'T';
    std::uint32_t f = value.fraction;
    const std::uint32_t perHour = 3600u * DateTime::kFractionsPerSecond;
    const std::uint32_t perMinute = 60u * DateTime::kFractionsPerSecond;
    // Hours are not reduced to a day, so a fraction of 25 hours is written as 25 and keeps its
    // value.
    out = putDigits(out, f / perHour, 2);
    f %= perHour;
    *out++ = ':';
    out = putDigits(out, f / perMinute, 2);
    f %= perMinute;
    *out++ = ':';
    out = putDigits(out, f / DateTime::kFractionsPerSecond, 2);
    *out++ = '.';
    out = putDigits(out, f % DateTime::kFractionsPerSecond, 4);
    return static_cast<std::size_t>(out - buf);
}

std::optional<std::int64_t> parseInt(std::string_view text) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, so "12a" is refused, as is a number out of
    // range.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> parseSingle(std::string_view text) {
    // Parsed straight to float; going through double would round twice and could end on a
    // neighbouring number.
    float value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return static_cast<double>(value);
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    const bool negative = take(text, '-');
    std::uint64_t y, mo, d, h, mi, s, f;
    // The year and hour take any number of digits up to the helper's limit, since the formatter
    // may write more than its minimum width. The other parts need their exact width.
    if (!takeDigits(text, 0, y) || !take(text, '-') || !takeDigits(text, 2, mo) ||
        !take(text, '-') || !takeDigits(text, 2, d) || !take(text, 'T') ||
        !takeDigits(text, 0, h) || !take(text, ':') || !takeDigits(text, 2, mi) ||
        !take(text, ':') || !takeDigits(text, 2, s) || !take(text, '.') ||
        !takeDigits(text, 4, f) || !text.empty())
        return std::nullopt;
    // The hour is bounded before the time part is computed, which would overflow for an hour
    // of many digits and wrap round to another time.
    constexpr std::uint64_t kMaxHours = UINT32_MAX / (3600u * DateTime::kFractionsPerSecond);
    // The year bound keeps the calendar arithmetic far from overflow, yet lies beyond the years a
    // 32-bit day count can reach; the exact range is checked on the result.
    if (y > 10'000'000 || mo < 1 || mo > 12 || h > kMaxHours || mi > 59 || s > 59)
        return std::nullopt;
    const std::int64_t year =
        negative ? -static_cast<std::int64_t>(y) : static_cast<std::int64_t>(y);
    if (d < 1 || d > daysInMonth(year, static_cast<unsigned>(mo)))
        return std::nullopt;
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(mo), static_cast<unsigned>(d)) + kDaysBefore1970;
    // The formatter's split undone: 01:02:03.0004 is 3723 seconds in fraction units, plus 4.
    const std::uint64_t fraction = ((h * 60 + mi) * 60 + s) * DateTime::kFractionsPerSecond + f;
    // The largest allowed hour can still pass the 32-bit limit once minutes and seconds are added.
    if (days < INT32_MIN || days > INT32_MAX || fraction > UINT32_MAX)
        return std::nullopt;
    return DateTime{static_cast<std::int32_t>(days), static_cast<std::uint32_t>(fraction)};
}

bool decodeXmlSafeUtf8(std::string_view bytes, QString& out) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this is room enough and the loop
    // needs no bound check on writing. After a false return the contents are unfinished and must
    // not be used.
    out.resize(static_cast<qsizetype>(bytes.size()));
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n')
                return false;
            *dst++ = b;
            ++p;
            continue;
        }
        char32_t c;
        int extra;
        // The smallest character that needs this many bytes; a smaller result is an overlong form,
        // such as C0 80 for U+0000.
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3, min = 0x10000;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end is not
        // read past it.
        if (end - p < extra + 1)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || !isXmlChar(c))
            return false;
        p += extra + 1;
        if (c >= 0x10000) {
            // Splits the remaining 20 bits over two units: U+1F600 leaves 0xF600, giving D83D and
            // DE00.
            c -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *dst++ = static_cast<char16_t>(c);
        }
    }
    out.resize(dst - reinterpret_cast<char16_t*>(out.data()));
    return true;
}

void appendUtf8(QStringView text, std::string& out) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A pair needs a high surrogate followed by a low one. Anything else consumes one
            // unit, so the character after a lone surrogate is still read.
            const bool pair = c < 0xDC00 && i + 1 < n && text[i + 1].isLowSurrogate();
            c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : 0xFFFD;
            if (pair)
                ++i;
        }
        // The branches write all bytes but the last, which the common step below adds: U+00E9
        // gives C3 here and A9 there.
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        if (c >= 0x80)
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// On a false return the characters before the refused one are already in the output; a caller that
// falls back to another form has to remove them.
bool appendAscii(QStringView text, std::string& out) {
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
        out.push_back(static_cast<char>(c.unicode()));
    }
    return true;
}

} // namespace lirko::snapshot
