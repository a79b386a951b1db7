// Result values as the client leaves them in a column's descriptor, turned into the dataset's
// values and field descriptions without an engine: every type a Firebird 3 result can have.
#include "data/firebird/FbValues.h"

#include "NativeBytes.h"
#include "data/firebird/FbCharacterSets.h"
#include "data/firebird/FbColumns.h"
#include "data/firebird/FbFetchedRows.h"
#include "data/firebird/FbSession.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <optional>
#include <sstream>
#include <vector>

namespace lirko::firebird {
namespace {

using test::nativeOf;
using test::rawOf;
using test::varyingOf;

// A value in words, so that a failure shows both sides (doubles to their last digit).
std::string shownValue(const Value& value) {
    // The word in front tells the kinds apart: an integer 1 and a double 1 give different texts,
    // so a value of the wrong type fails too. Seventeen significant digits are enough to tell any
    // two doubles apart, and PrintToString escapes bytes that cannot be printed.
    std::ostringstream out;
    if (isNull(value))
        out << "NULL";
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        out << "int " << *number;
    else if (const auto* real = std::get_if<double>(&value))
        out << "double " << std::setprecision(17) << *real;
    else if (const auto* stamp = std::get_if<DateTime>(&value))
        out << "day " << stamp->days << " fraction " << stamp->fraction;
    else
        out << "bytes " << testing::PrintToString(std::get<std::string>(value));
    return out.str();
}

// The low bit of sqltype; the type codes themselves are even.
constexpr short kNullable = 1;
// One fraction is a tenth of a millisecond, so 123 ms and four tenths are 123 * 10 + 4 = 1234
// fractions.
constexpr int kMillisecondTenths = 10; // fractions of a time of day per millisecond

// One column as the client describes and fills it, followed by the field description and the value
// expected from it. The last three members change the surroundings and keep their defaults in most
// cases.
struct DecodeCase {
    const char* name;
    short sqlType; // with kNullable where the column takes NULL
    short length;
    // As the client gives it: minus the decimals for an exact number, the character set's id for a
    // text BLOB.
    short scale;
    short subtype;
    std::string data; // the buffer as the client fills it; for a BLOB the bytes read by its id
    FieldType fieldType;
    // The field's scale is positive, so -2 in the descriptor becomes 2. It stays 0 for a double,
    // even if the descriptor has a scale.
    int fieldScale;
    Value value;
    // Counts only if sqlType has the nullable bit; one case sets -1 without the bit and still
    // expects its value.
    short indicator = 0;
    // Drops the blanks that pad a CHAR. OCTETS keeps them even when this is set, since there a
    // blank is a byte of the data.
    bool trimChar = true;
    // Left null, text of NONE is read as UTF-8, and bytes that are not UTF-8 stay raw. With
    // WIN1252 the same byte C4 becomes Ä.
    const char* noneEncoding = nullptr; // the connection's TextEncoding for NONE
};

const std::int32_t kLeapDay = 60369; // 2024-02-29, in days since 1858-11-17
// 13:45:30 is 49530 seconds. With ten fractions to the millisecond the sum is 495300000 + 1234 =
// 495301234.
const std::uint32_t kAfternoon =
    (13 * 3600 + 45 * 60 + 30) * DateTime::kFractionsPerSecond + 123 * kMillisecondTenths + 4;

// Exact numbers keep their digits as an integer beside the field's scale: -1234 with scale 2
// stands for -12.34, so nothing is rounded through a double. Absent and empty are kept apart: an
// empty VARCHAR and an unread ARRAY give an empty string, not NULL, while a type the driver does
// not know gives NULL although its indicator is 0. The NULL cases leave a real value in the
// buffer, which must not come through.
const DecodeCase kDecodeCases[] = {
    {"SMALLINT", SQL_SHORT, 2, 0, 0, nativeOf<ISC_SHORT>(-32768), FieldType::ftSmallint, 0,
     std::int64_t{-32768}},
    {"INTEGER", SQL_LONG, 4, 0, 0, nativeOf<ISC_LONG>(2147483647), FieldType::ftInteger, 0,
     std::int64_t{2147483647}},
    {"BIGINT", SQL_INT64, 8, 0, 0, nativeOf<ISC_INT64>(INT64_MIN), FieldType::ftLargeint, 0,
     std::int64_t{INT64_MIN}},
    {"NUMERIC(4,2) on a SMALLINT: its digits, the scale the field's", SQL_SHORT, 2, -2, 1,
     nativeOf<ISC_SHORT>(-1234), FieldType::ftBCD, 2, std::int64_t{-1234}},
    {"NUMERIC(9,3) on an INTEGER", SQL_LONG, 4, -3, 1, nativeOf<ISC_LONG>(123456789),
     FieldType::ftBCD, 3, std::int64_t{123456789}},
    {"DECIMAL(18,4) on a BIGINT", SQL_INT64, 8, -4, 2, nativeOf<ISC_INT64>(INT64_MAX),
     FieldType::ftBCD, 4, std::int64_t{INT64_MAX}},
    {"FLOAT", SQL_FLOAT, 4, 0, 0, nativeOf(1.5f), FieldType::ftFloat, 0, 1.5},
    {"DOUBLE PRECISION", SQL_DOUBLE, 8, 0, 0, nativeOf(0.1), FieldType::ftFloat, 0, 0.1},
    {"a dialect 1 NUMERIC(15,2) is a DOUBLE PRECISION", SQL_DOUBLE, 8, -2, 0, nativeOf(1234.56),
     FieldType::ftFloat, 0, 1234.56},
    {"D_FLOAT", SQL_D_FLOAT, 8, 0, 0, nativeOf(-2.5e300), FieldType::ftFloat, 0, -2.5e300},
    {"BOOLEAN true", SQL_BOOLEAN, 1, 0, 0, nativeOf<unsigned char>(1), FieldType::ftBoolean, 0,
     std::int64_t{1}},
    {"BOOLEAN false", SQL_BOOLEAN, 1, 0, 0, nativeOf<unsigned char>(0), FieldType::ftBoolean, 0,
     std::int64_t{0}},
    {"DATE of dialect 3", SQL_TYPE_DATE, 4, 0, 0, nativeOf<ISC_DATE>(kLeapDay), FieldType::ftDate,
     0, DateTime{kLeapDay, 0}},
    {"TIME with tenths of a millisecond", SQL_TYPE_TIME, 4, 0, 0, nativeOf<ISC_TIME>(kAfternoon),
     FieldType::ftTime, 0, DateTime{0, kAfternoon}},
    {"TIMESTAMP (a dialect 1 DATE) to the last tenth of a millisecond", SQL_TIMESTAMP, 8, 0, 0,
     nativeOf(ISC_TIMESTAMP{kLeapDay, DateTime::kFractionsPerDay - 1}), FieldType::ftDateTime, 0,
     DateTime{kLeapDay, DateTime::kFractionsPerDay - 1}},
    {"CHAR(10) trimmed", SQL_TEXT, 10, 0, 0, "Aalto     ", FieldType::ftFixedChar, 0,
     std::string("Aalto")},
    {"CHAR(10) untrimmed", SQL_TEXT, 10, 0, 0, "Aalto     ", FieldType::ftFixedChar, 0,
     std::string("Aalto     "), 0, false},
    {"CHAR(4) OCTETS keeps its blanks and shows raw", SQL_TEXT, 4, 0, 1,
     std::string("\x01 \x00 ", 4), FieldType::ftFixedChar, 0, rawOf(std::string("\x01 \x00 ", 4))},
    {"VARCHAR(20) of NONE read as UTF-8", SQL_VARYING, 20, 0, 0, varyingOf("\xC3\x84iti", 20),
     FieldType::ftString, 0, std::string("\xC3\x84iti")},
    {"VARCHAR(20) of NONE that is not UTF-8 stays raw", SQL_VARYING, 20, 0, 0,
     varyingOf("\xC4iti", 20), FieldType::ftString, 0, rawOf("\xC4iti")},
    {"VARCHAR(20) of NONE in the connection's WIN1252", SQL_VARYING, 20, 0, 0,
     varyingOf("\xC4iti", 20), FieldType::ftString, 0, std::string("\xC3\x84iti"), 0, true,
     "WIN1252"},
    {"VARCHAR(20) of WIN1252", SQL_VARYING, 20, 0, 53, varyingOf("\x80 \x8A", 20),
     FieldType::ftString, 0, std::string("\xE2\x82\xAC \xC5\xA0")},
    {"VARCHAR(5) of UTF8, four bytes a character", SQL_VARYING, 20, 0, 4,
     varyingOf("\xF0\x9F\x98\x80", 20), FieldType::ftString, 0, std::string("\xF0\x9F\x98\x80")},
    {"VARCHAR(3) of SJIS_0208", SQL_VARYING, 6, 0, 5, varyingOf("\x93\xFA\x96\x7B", 6),
     FieldType::ftString, 0, std::string("\xE6\x97\xA5\xE6\x9C\xAC")},
    {"empty VARCHAR", SQL_VARYING | kNullable, 20, 0, 0, varyingOf("", 20), FieldType::ftString, 0,
     std::string()},
    {"text BLOB of WIN1252 (the set in the scale)", SQL_BLOB, 8, 53, 1, "\xC4iti \x80",
     FieldType::ftMemo, 0, std::string("\xC3\x84iti \xE2\x82\xAC")},
    {"binary BLOB", SQL_BLOB, 8, 0, 0, std::string("\x00\xFF\x80", 3), FieldType::ftBlob, 0,
     std::string("\x00\xFF\x80", 3)},
    {"ARRAY: there, its elements not read", SQL_ARRAY | kNullable, 8, 0, 0,
     nativeOf(ISC_QUAD{1, 2}), FieldType::ftArray, 0, std::string()},
    {"NULL", SQL_LONG | kNullable, 4, 0, 0, nativeOf<ISC_LONG>(7), FieldType::ftInteger, 0, Value{},
     -1},
    {"nullable but not NULL", SQL_LONG | kNullable, 4, 0, 0, nativeOf<ISC_LONG>(7),
     FieldType::ftInteger, 0, std::int64_t{7}},
    {"NULL of a text", SQL_VARYING | kNullable, 20, 0, 0, varyingOf("x", 20), FieldType::ftString,
     0, Value{}, -1},
    {"not nullable: the indicator is not read", SQL_LONG, 4, 0, 0, nativeOf<ISC_LONG>(7),
     FieldType::ftInteger, 0, std::int64_t{7}, -1},
    {"a type the driver does not know", SQL_QUAD | kNullable, 8, 0, 0, nativeOf(ISC_QUAD{1, 2}),
     FieldType::ftUnknown, 0, Value{}},
};

TEST(FbValues, EachTypeDecodesToItsValue) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        // A copy, because the descriptor needs a pointer to writable bytes and the case is
        // constant.
        std::string data = c.data;
        short indicator = c.indicator;
        XSQLVAR var{};
        var.sqltype = c.sqlType;
        var.sqllen = c.length;
        var.sqlscale = c.scale;
        var.sqlsubtype = c.subtype;
        var.sqldata = data.data();
        // Pointed at the indicator for columns that are not nullable as well, so that only the
        // type's bit can keep it from being read.
        var.sqlind = &indicator;
        FbSession session;
        if (c.noneEncoding)
            session.noneSet = noneCharacterSet(c.noneEncoding);
        const auto set = session.charSetOf(var);
        const FieldDef def = describeColumn(var, set);
        // Compared by identifier, so a failure prints the types' names and not their numbers.
        EXPECT_EQ(fieldTypeIdentifier(def.type), fieldTypeIdentifier(c.fieldType));
        EXPECT_EQ(def.scale, c.fieldScale);

        RecordWriter writer(1);
        std::string scratch;
        // The nullable bit is taken off, so the type can be compared with the plain SQL_ codes
        // here and in decodeValue.
        const short type = static_cast<short>(c.sqlType & ~kNullable);
        // Asked before the buffer is touched, because for a NULL its bytes mean nothing.
        if (holdsNull(var)) {
            writer.setNull(0);
        } else {
            // The statement reads a BLOB by the id these bytes would hold.
            const std::string_view bytes =
                type == SQL_BLOB ? std::string_view(data) : valueBytes(var, c.trimChar);
            decodeValue(writer, 0, type, set.get(), bytes, scratch);
        }
        // The value is read back by the slot kind of the described type, so the description and
        // the decoding have to agree on how a value is stored.
        EXPECT_EQ(shownValue(writer.finish().value(0, slotKind(def.type))), shownValue(c.value));
    }
}

// The two-thread fetch's batch gives back every column as it went in, nulls and empty values
// apart, whatever bytes a value holds.
TEST(FbValues, AFetchedBatchGivesBackEachColumn) {
    // The rows put a null beside an empty string, a zero byte inside a value, and 70000 bytes,
    // more than a 16-bit length could count (65535). The second row ends in a null, so the end of
    // the batch is tested after one too.
    const std::vector<std::vector<std::optional<std::string>>> rows{
        {std::string("Aalto"), std::nullopt, std::string()},
        {std::string("\x00\x01\xFF", 3), std::string(70000, '\x01'), std::nullopt},
    };
    FetchedRows batch;
    for (const auto& row : rows) {
        // Noted before the row's values are added, since adding them moves `used` on.
        batch.starts.push_back(batch.used);
        for (const auto& value : row) {
            if (value)
                appendFetchedValue(batch, *value);
            else
                appendFetchedNull(batch);
        }
        ++batch.count;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        // Taken only after the whole batch is filled, because a buffer that grows may move its
        // bytes.
        const char* at = batch.bytes.data() + batch.starts[r];
        for (const auto& value : rows[r]) {
            std::string_view bytes;
            // Moves `at` past the entry, for a null as well; otherwise the values after it would
            // be read from the wrong place.
            const bool present = nextFetchedValue(at, bytes);
            EXPECT_EQ(present, value.has_value());
            // A mismatch is already reported above; checking both here avoids reading a value that
            // is not there.
            if (present && value) {
                EXPECT_EQ(std::string(bytes), *value);
            }
        }
        // The last row has no row after it, so its end is the count of bytes used.
        const std::size_t end = r + 1 < rows.size() ? batch.starts[r + 1] : batch.used;
        EXPECT_EQ(at, batch.bytes.data() + end) << "the row ends where the next begins";
    }
}

} // namespace
} // namespace lirko::firebird
