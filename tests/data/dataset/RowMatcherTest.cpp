/*
 * Checks the row matcher and the stored-text formatter against the display strings they have to
 * agree with. Each test writes a value into a record through RecordWriter, derives the expected
 * text from the same value with fieldDisplayText, and compares it with the answer got from the
 * record. No expected text is written out by hand, so a new cell, needle or value needs no result
 * beside it. The columns built by fields() are shared by both tests and addressed by position.
 */
#include "data/dataset/RowMatcher.h"

#include "data/dataset/FieldText.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace lirko {
namespace {

// Size and scale stay 0 for types that do not need them. For the BCD types the stored value is a
// whole number and the scale places its decimal point, so a stored -1250 with scale 2 reads
// -12.50.
FieldDef def(const char* name, FieldType type, int size = 0, int scale = 0) {
    FieldDef field;
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.size = size;
    field.scale = scale;
    return field;
}

// The order matters: the cells of the first test name their column by index, and the second test
// reads entries 7 and 10 as the boolean and the memo. A column put in the middle shifts them; one
// added at the end also joins the whole-row search as a null column.
std::vector<FieldDef> fields() {
    return {
        def("NIMI", FieldType::ftString, 40),
        def("KOODI", FieldType::ftFixedChar, 10),
        def("ID", FieldType::ftInteger),
        def("ISO", FieldType::ftLargeint),
        def("HINTA", FieldType::ftBCD, 18, 2),
        def("KOKO", FieldType::ftBCD, 18, 0),
        def("TARKKA", FieldType::ftFMTBcd, 18, 18),
        def("OK", FieldType::ftBoolean),
        def("ARVO", FieldType::ftFloat),
        def("AIKA", FieldType::ftTimeStamp),
        def("MUISTIO", FieldType::ftMemo),
    };
}

// What a search or a filter finds is exactly what the display text holds: the matcher, which
// reads texts and numbers from their stored bytes where it can, against the display strings.
TEST(RowMatcherStored, FindsWhatTheDisplayTextHolds) {
    // The one 64-bit value whose negation does not fit in 64 bits, so formatting it by flipping
    // the sign first would overflow.
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const std::vector<FieldDef> defs = fields();
    // The value must be of the kind its column stores, since it is written as it stands. Some
    // literals are split in two because a hex escape takes every hex digit after it: written in
    // one piece, the e after \xbf or the abc after \xff would become part of the escape.
    const struct {
        const char* name;
        int column;
        Value value;
    } cells[] = {
        {"ASCII text", 0, std::string("Nimi numero 17 Kalle")},
        {"text with umlauts", 0, std::string("M\xc3\xa4kel\xc3\xa4 \xc3\x84ij\xc3\xa4")},
        {"long s folds to s", 0,
         std::string("Stra\xc5\xbf"
                     "e")},
        {"Kelvin sign folds to k", 0, std::string("10 \xe2\x84\xaa")},
        {"dotted capital I", 0, std::string("\xc4\xb0stanbul")},
        {"dotless i", 0, std::string("\xc4\xb1")},
        {"text of bytes that did not decode", 0, std::string("Ma\xe4kel\xe4")},
        {"raw bytes that would read as UTF-8", 0,
         std::string("\xff"
                     "abc")},
        {"backslash and control characters", 0, std::string("a\\b\tc\x01")},
        {"empty text", 0, std::string()},
        {"null text", 0, Value{}},
        {"fixed char", 1, std::string("K-123")},
        {"integer", 2, std::int64_t{-1234567}},
        {"integer zero", 2, std::int64_t{0}},
        {"null integer", 2, Value{}},
        {"largest negative", 3, kMin},
        {"scaled", 4, std::int64_t{-5}},
        {"scaled large", 4, std::int64_t{123456789}},
        {"scaled smallest", 4, kMin},
        {"scale 0", 5, std::int64_t{-42}},
        {"scale 18", 6, std::int64_t{7}},
        {"boolean", 7, std::int64_t{1}},
        {"double", 8, 0.1},
        {"date and time", 9, DateTime{51544, 36000000}},
        {"memo", 10, std::string("kahdella rivill\xc3\xa4")},
        {"null memo", 10, Value{}},
    };
    // The needles are UTF-8 and mix cases, signs, digits and characters with unusual case folding.
    // The stored -5 with scale 2 is met by "-0.05", which is nowhere in its stored bytes, and
    // "qqq" tries a text that none of the cell values contains.
    const char* needles[] = {
        "a",    "A",    "s",     "S",      "k",   "K",  "i",         "I",        "17",       "-",
        ".",    "0.05", "-0.05", "\\",     "\\x", "xE", "e4",        "-9",       "00",       "0",
        "True", "true", "1",     "(MEMO)", "emo", "\t", "M\xc3\xa4", "\xc3\x84", "\xc5\xbf", "qqq"};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        // Has to be a reference into defs, not a copy: the whole-row check below recognises the
        // cell's own column by its address.
        const FieldDef& field = defs[static_cast<std::size_t>(cell.column)];
        // The record has all the columns but only one is set, and those left unset are null when
        // the writer finishes.
        RecordWriter writer(static_cast<int>(defs.size()));
        writer.setValue(cell.column, cell.value);
        const Record record = writer.finish();
        // Taken from the value and not from the record, so the expected text does not depend on
        // the stored bytes the matcher reads.
        const QString shown = fieldDisplayText(field, cell.value);
        for (const char* needle : needles) {
            const QString text = QString::fromUtf8(needle);
            for (const auto cs : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
                SCOPED_TRACE(needle);
                SCOPED_TRACE(cs == Qt::CaseInsensitive ? "case ignored" : "case kept");
                EXPECT_EQ(RowMatcher(defs, text, cell.column, cs).matches(record),
                          shown.contains(text, cs));
                // Column -1 searches the whole row, so a hit may also come from the text that a
                // null column shows.
                EXPECT_EQ(RowMatcher(defs, text, -1, cs).matches(record),
                          shown.contains(text, cs) ||
                              // the other columns are null: only those shown by a name show
                              std::any_of(defs.begin(), defs.end(), [&](const FieldDef& other) {
                                  // The cell's own column is left out because its text for a null
                                  // is not what the record shows when the cell has a value.
                                  return &other != &field &&
                                         fieldDisplayText(other, Value{}).contains(text, cs);
                              }));
            }
        }
    }
}

// The ASCII text written from a stored number or date is its display text, byte for byte.
TEST(RowMatcherStored, StoredNumbersAndDatesReadAsTheirDisplayText) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // Times are written as multiples of this: 59 * kSecond + kSecond / 2 is 59.5 seconds after
    // midnight, which shows how a part of a second is treated.
    constexpr std::uint32_t kSecond = DateTime::kFractionsPerSecond;
    // The type is the same as for a double, so the size alone sets this field apart. Its value
    // 0.3F widened to double is not 0.3, and -3.5e38 lies beyond the range of a float.
    FieldDef single = def("YKSI", FieldType::ftFloat, kSingleFloatSize);
    // With scale 19 the nineteen digits of kMin and kMax all fall behind the decimal point, and 7
    // needs eighteen zeros before it. Small values such as 5 and -5 with scale 2 need a zero put
    // in on both sides of the point.
    const struct {
        const char* name;
        FieldDef field;
        std::vector<Value> values;
    } cases[] = {
        {"integer",
         def("ID", FieldType::ftInteger),
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{2147483647}}},
        {"large integer", def("ISO", FieldType::ftLargeint), {kMin, kMax}},
        {"scaled by 2",
         def("HINTA", FieldType::ftBCD, 18, 2),
         {std::int64_t{0}, std::int64_t{5}, std::int64_t{-5}, std::int64_t{99}, std::int64_t{100},
          std::int64_t{-1250}, kMin, kMax}},
        {"scaled by 0", def("KOKO", FieldType::ftBCD, 18, 0), {std::int64_t{-42}, kMin}},
        {"scaled by 19", def("OSA", FieldType::ftFMTBcd, 18, 19), {std::int64_t{7}, kMin, kMax}},
        {"double",
         def("ARVO", FieldType::ftFloat),
         {0.0, -0.0, 0.1, 1.6400000000000001, -1e300, 5e-324,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}},
        {"single", single, {static_cast<double>(0.3F), 1.0, -3.5e38}},
        {"timestamp",
         def("AIKA", FieldType::ftTimeStamp),
         {DateTime{51544, 0}, DateTime{51544, 13 * 3600 * kSecond + 5},
          DateTime{51544, 59 * kSecond + kSecond / 2}, DateTime{0, 1}, DateTime{-678575, 0},
          DateTime{2973483, 0}, DateTime{-700000, 0}, DateTime{3000000, 3 * kSecond}}},
        {"date", def("PVM", FieldType::ftDate), {DateTime{51544, 0}, DateTime{-700000, 0}}},
        {"time",
         def("KLO", FieldType::ftTime),
         {DateTime{0, 0}, DateTime{0, 23 * 3600 * kSecond + 59 * 60 * kSecond + 12345}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, so the formatter is not run for a field that is not classed as ASCII.
        ASSERT_EQ(storedTextOf(c.field), StoredText::Ascii);
        for (const Value& value : c.values) {
            RecordWriter writer(1);
            writer.setValue(0, value);
            const Record record = writer.finish();
            // The text is taken by the returned length, so nothing here relies on a terminating
            // zero.
            char buf[kStoredAsciiSize];
            const std::size_t length = formatStoredAscii(c.field, record, 0, buf);
            const QString shown = fieldDisplayText(c.field, value);
            SCOPED_TRACE(shown.toStdString());
            // Zero means the formatter wrote nothing. A number field that gives zero fails here.
            if (length == 0) // only dates beyond the years 0 to 9999 are left to the string
                EXPECT_TRUE(slotKind(c.field.type) == SlotKind::DateTime);
            else
                EXPECT_EQ(QString::fromLatin1(buf, static_cast<qsizetype>(length)), shown);
        }
    }
    // The class depends on which text is asked for: the same memo column has a built display text
    // but an edit text read straight from its bytes. Scale 20 is built while scale 19 in the cases
    // above is still ASCII, which fixes the limit between them.
    const std::vector<FieldDef> defs = fields();
    EXPECT_EQ(storedTextOf(defs[7]), StoredText::Built);  // "True"
    EXPECT_EQ(storedTextOf(defs[10]), StoredText::Built); // "(MEMO)"
    EXPECT_EQ(storedEditTextOf(defs[10]), StoredText::Bytes);
    EXPECT_EQ(storedTextOf(def("OSA", FieldType::ftFMTBcd, 18, 20)), StoredText::Built);
}

} // namespace
} // namespace lirko
