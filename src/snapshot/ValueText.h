#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/FieldType.h"
#include "data/dataset/Value.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lirko::snapshot {

// How a column's values are spelt in a packet file.
enum class ValueCodec : std::uint8_t { Int, Double, Single, DateTime, Text, Binary };

ValueCodec valueCodec(FieldType type);
// As above; Single for a single-precision ftFloat field.
ValueCodec valueCodec(const FieldDef& def);

// Room for the longest value the number and date formatters produce.
constexpr std::size_t kNumberBufferSize = 40;

// Each formatter writes into buf (kNumberBufferSize chars) and returns the length written.
std::size_t formatInt(char* buf, std::int64_t value);
// Shortest text that reads back as the same double.
std::size_t formatDouble(char* buf, double value);
// Shortest text that reads back as the same single-precision number ("0.3" for 0.3f).
std::size_t formatSingle(char* buf, double value);
// "YYYY-MM-DDTHH:MM:SS.ffff" (proleptic Gregorian; hours above 23 carry an out-of-day fraction).
std::size_t formatDateTime(char* buf, DateTime value);

// Whole-text parsers; nullopt when the text is not exactly one value.
std::optional<std::int64_t> parseInt(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
// The single-precision number nearest to the text, widened.
std::optional<double> parseSingle(std::string_view text);
std::optional<DateTime> parseDateTime(std::string_view text);

// Decodes UTF-8 text for an XML text node. False when the bytes are not valid UTF-8 or hold a
// character XML 1.0 cannot carry or that a reader would not return unchanged (control
// characters except tab and line feed, carriage return, U+FFFE, U+FFFF).
bool decodeXmlSafeUtf8(std::string_view bytes, QString& out);

// Appends the UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
void appendUtf8(QStringView text, std::string& out);

// Appends Latin-1 text, false at the first character above U+007F.
bool appendAscii(QStringView text, std::string& out);

} // namespace lirko::snapshot
