/*
 * Checks the conversions between field values and texts in both directions: fieldDisplayText and
 * fieldEditText make text, fieldValueFromText reads it, and fieldValueAsStored adjusts a value
 * that arrives without text. Small helpers build field definitions and expected values, and tables
 * of named cases run them through the functions, comparing results or the exact wording of errors.
 * The expected values rest on shared storage rules: a scaled number is an integer, a Single is a
 * widened float, and a date is a day number with a time of day. The last test checks the calendar
 * arithmetic under those dates. No test leaves state for another.
 */
#include "data/dataset/FieldText.h"

#include "core/Exceptions.h"
#include "data/dataset/Calendar.h"
#include "data/dataset/TextValue.h"

#include <gtest/gtest.h>
#include <limits>

namespace lirko {
namespace {

// The name F appears in the expected messages, as in "for field 'F'", so another name here breaks
// those texts. Precision is left at 0; cases whose range depends on it use scaled() instead.
FieldDef def(FieldType type, int size = 0, int scale = 0) {
    return FieldDef{QStringLiteral("F"), type, size, 0, scale, false, false};
}

// A FLOAT column.
FieldDef single() {
    // Single and double columns share ftFloat, and the size alone tells them apart. Without it the
    // column would be treated as a double and 0.3 would keep its double value.
    return def(FieldType::ftFloat, kSingleFloatSize);
}

// A NUMERIC column as the driver describes it: precision is the digits of its storage.
FieldDef scaled(int precision, int scale) {
    // The expected limits follow from the precision: 4 digits give those of a 16-bit integer, 9
    // those of a 32-bit one and 18 those of a 64-bit one, divided by ten to the power of the
    // scale. So scaled(4, 1) ends at 32767 / 10 = 3276.7 and scaled(9, 2) at 2147483647 / 100 =
    // 21474836.47.
    return FieldDef{QStringLiteral("F"), FieldType::ftBCD, scale, precision, scale, false, false};
}

// A Value carries floating point as double, so a Single's value is the float's exact value in a
// wider type. widened(0.1F) is about 0.10000000149 and does not equal the double 0.1, which is why
// expected values for Single columns go through here.
double widened(float value) {
    return static_cast<double>(value);
}

// A DateTime holds a day number counted from 1858-11-17 and the time of day in ten-thousandths of
// a second, so ms = 5 becomes 50 units. The result is dereferenced without a check: the arguments
// must name a date and time that dateTimeFromCivil accepts.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *dateTimeFromCivil({y, mo, d, h, mi, s, ms});
}

// The two texts differ for memos and binary data: a memo shows the placeholder "(MEMO)" but is
// edited as its content, while a blob has its placeholder in both. The spelling carries the null
// state, "(Memo)" and "(Blob)" standing for null.
struct DisplayCase {
    const char* name;
    FieldDef def;
    Value value;
    const char* display;
    const char* edit;
};

// A double gets the fewest digits that still read back to the same double: 0.1 stays "0.1" while
// 0.1 + 0.2 needs "0.30000000000000004". For a Single the digits need to be enough for the float,
// so widened(3.14F) shows "3.14" and not the longer digits of its double. 16777217 has no float of
// its own and is already 16777216 when the value is built.
TEST(FieldText, DisplayAndEditTexts) {
    // A BCD value counts units of its last decimal: with scale 2, 1250 reads "12.50" and -5 reads
    // "-0.05". Strings that are not valid UTF-8 show such bytes as \xNN and double a real
    // backslash, so the two cannot be confused. A leading FF byte marks the rest as raw and is not
    // shown: FF C3 84 gives "\xC3\x84" although C3 84 alone would decode to a letter.
    const DisplayCase cases[] = {
        {"null integer", def(FieldType::ftInteger), Value{}, "", ""},
        {"integer", def(FieldType::ftInteger), std::int64_t{-42}, "-42", "-42"},
        {"largeint", def(FieldType::ftLargeint), std::int64_t{9007199254740993}, "9007199254740993",
         "9007199254740993"},
        {"bcd keeps its scale", def(FieldType::ftBCD, 0, 2), std::int64_t{1250}, "12.50", "12.50"},
        {"bcd below one", def(FieldType::ftBCD, 0, 2), std::int64_t{-5}, "-0.05", "-0.05"},
        {"bcd without scale", def(FieldType::ftBCD, 0, 0), std::int64_t{7}, "7", "7"},
        {"float shortest", def(FieldType::ftFloat), 3.14, "3.14", "3.14"},
        {"float whole", def(FieldType::ftFloat), 2.0, "2", "2"},
        {"float tenth", def(FieldType::ftFloat), 0.1, "0.1", "0.1"},
        {"double typed 1.64", def(FieldType::ftFloat), 1.64, "1.64", "1.64"},
        {"double next to 1.64 keeps its digits", def(FieldType::ftFloat), 1.6400000000000001,
         "1.6400000000000001", "1.6400000000000001"},
        {"double sum keeps its digits", def(FieldType::ftFloat), 0.1 + 0.2, "0.30000000000000004",
         "0.30000000000000004"},
        {"double with 15 digits", def(FieldType::ftFloat), 123456789.012345, "123456789.012345",
         "123456789.012345"},
        {"double large", def(FieldType::ftFloat), 1e20, "1e+20", "1e+20"},
        {"double tiny", def(FieldType::ftFloat), -1.0e-300, "-1e-300", "-1e-300"},
        {"double largest", def(FieldType::ftFloat), std::numeric_limits<double>::max(),
         "1.7976931348623157e+308", "1.7976931348623157e+308"},
        {"double beyond 64-bit integers", def(FieldType::ftFloat), 922337203685477.5807,
         "922337203685477.6", "922337203685477.6"},
        {"currency keeps its digits", def(FieldType::ftCurrency), 2.675000000000001,
         "2.675000000000001", "2.675000000000001"},
        {"single shortest", single(), widened(3.14F), "3.14", "3.14"},
        {"single tenth", single(), widened(0.1F), "0.1", "0.1"},
        {"single needing 9 digits", single(), widened(16777217.0F), "16777216", "16777216"},
        {"single largest", single(), widened(3.4028235e38F), "3.4028235e+38", "3.4028235e+38"},
        {"boolean", def(FieldType::ftBoolean), std::int64_t{1}, "True", "True"},
        {"date", def(FieldType::ftDate), at(2024, 1, 2), "2024-01-02", "2024-01-02"},
        {"datetime at midnight", def(FieldType::ftDateTime), at(2024, 1, 2), "2024-01-02",
         "2024-01-02"},
        {"datetime", def(FieldType::ftDateTime), at(2024, 1, 2, 13, 45, 7), "2024-01-02 13:45:07",
         "2024-01-02 13:45:07"},
        {"datetime with milliseconds", def(FieldType::ftDateTime), at(2024, 2, 29, 0, 0, 0, 5),
         "2024-02-29 00:00:00.005", "2024-02-29 00:00:00.005"},
        {"day zero", def(FieldType::ftDate), DateTime{0, 0}, "1858-11-17", "1858-11-17"},
        {"before day zero", def(FieldType::ftDate), at(1800, 3, 1), "1800-03-01", "1800-03-01"},
        {"time", def(FieldType::ftTime), at(1858, 11, 17, 13, 45, 7), "13:45:07", "13:45:07"},
        {"time with four decimals", def(FieldType::ftTime), DateTime{0, 86400u * 10000u - 1},
         "23:59:59.9999", "23:59:59.9999"},
        {"time with milliseconds only", def(FieldType::ftTime), DateTime{0, 12340u}, "00:00:01.234",
         "00:00:01.234"},
        {"timestamp's fourth decimal is not midnight", def(FieldType::ftDateTime),
         DateTime{daysFromCivil(1, 1, 1), 1}, "0001-01-01 00:00:00.0001",
         "0001-01-01 00:00:00.0001"},
        {"string", def(FieldType::ftString, 10), std::string("abc"), "abc", "abc"},
        {"string of bytes that did not decode", def(FieldType::ftString, 10),
         std::string("\xC4 \\\x01"), "\\xC4 \\\\\\x01", "\\xC4 \\\\\\x01"},
        {"bytes that would read as UTF-8 behind the raw mark", def(FieldType::ftString, 10),
         std::string("\xFF\xC3\x84"), "\\xC3\\x84", "\\xC3\\x84"},
        {"memo of bytes that did not decode", def(FieldType::ftMemo), std::string("a\xE4"),
         "(MEMO)", "a\\xE4"},
        {"memo", def(FieldType::ftMemo), std::string("long text"), "(MEMO)", "long text"},
        {"null memo", def(FieldType::ftMemo), Value{}, "(Memo)", ""},
        {"blob", def(FieldType::ftBlob), std::string("\x01\x02"), "(BLOB)", "(BLOB)"},
        {"null blob", def(FieldType::ftBlob), Value{}, "(Blob)", "(Blob)"},
    };
    for (const auto& c : cases) {
        // The trace puts the case name into a failure message, since the line number is the same
        // for the whole table.
        SCOPED_TRACE(c.name);
        // With std::string on one side the comparison goes by content; two char pointers would be
        // compared by address.
        EXPECT_EQ(fieldDisplayText(c.def, c.value).toStdString(), c.display);
        EXPECT_EQ(fieldEditText(c.def, c.value).toStdString(), c.edit);
    }
}

// An expected Value{} means null, which is what empty text gives for an integer field.
struct ParseCase {
    const char* name;
    FieldDef def;
    const char* text;
    Value expected;
};

TEST(FieldText, TextsThatConvert) {
    // A number too small for its type becomes zero instead of an error, unlike one that is too
    // large. A date field accepts a time of day if it is midnight. A string's size counts whole
    // characters: the three in "äö😀" fit size 3, although they take four UTF-16 units in a QString
    // and eight bytes in UTF-8. 13:45:07 is 49507 seconds, hence 495070000 units.
    const ParseCase cases[] = {
        {"empty is null", def(FieldType::ftInteger), "", Value{}},
        {"integer", def(FieldType::ftInteger), "123", std::int64_t{123}},
        {"integer with blanks and sign", def(FieldType::ftInteger), " +7 ", std::int64_t{7}},
        {"negative smallint", def(FieldType::ftSmallint), "-32768", std::int64_t{-32768}},
        {"float", def(FieldType::ftFloat), "3.14", 3.14},
        {"float exponent", def(FieldType::ftFloat), "-1e3", -1000.0},
        {"double keeps every typed digit", def(FieldType::ftFloat), "1.6400000000000001",
         1.6400000000000001},
        {"double below its range is zero", def(FieldType::ftFloat), "1e-400", 0.0},
        {"single is rounded to single", single(), "0.3", widened(0.3F)},
        {"single pi", single(), " 3.14 ", widened(3.14F)},
        {"single below its range is zero", single(), "1e-50", 0.0},
        {"numeric(18,4) largest", scaled(18, 4), "922337203685477.5807",
         std::int64_t{9223372036854775807}},
        {"numeric(18,4) smallest", scaled(18, 4), "-922337203685477.5808", std::int64_t{INT64_MIN}},
        {"numeric(9,2) largest", scaled(9, 2), "21474836.47", std::int64_t{2147483647}},
        {"date at midnight", def(FieldType::ftDate), "2021-05-06 00:00:00", at(2021, 5, 6)},
        {"dotted date at midnight", def(FieldType::ftDate), "6.5.2021 0:00", at(2021, 5, 6)},
        {"bcd pads to scale", def(FieldType::ftBCD, 0, 2), "12.5", std::int64_t{1250}},
        {"bcd rounds half up", def(FieldType::ftBCD, 0, 2), "1.005", std::int64_t{101}},
        {"bcd rounds negative away", def(FieldType::ftBCD, 0, 2), "-1.006", std::int64_t{-101}},
        {"bcd rounds down", def(FieldType::ftBCD, 0, 2), "1.004", std::int64_t{100}},
        {"boolean", def(FieldType::ftBoolean), "false", std::int64_t{0}},
        {"iso date", def(FieldType::ftDate), "2024-01-02", at(2024, 1, 2)},
        {"dotted date", def(FieldType::ftDate), "2.1.2024", at(2024, 1, 2)},
        {"leap day", def(FieldType::ftDate), "2000-02-29", at(2000, 2, 29)},
        {"datetime", def(FieldType::ftDateTime), "2024-01-02 13:45:07", at(2024, 1, 2, 13, 45, 7)},
        {"datetime no seconds", def(FieldType::ftDateTime), "2.1.2024 13:45",
         at(2024, 1, 2, 13, 45)},
        {"datetime date only", def(FieldType::ftDateTime), "2024-01-02", at(2024, 1, 2)},
        {"datetime milliseconds", def(FieldType::ftDateTime), "2024-01-02 00:00:00.5",
         at(2024, 1, 2, 0, 0, 0, 500)},
        {"datetime four decimals", def(FieldType::ftDateTime), "0001-01-01 00:00:00.0001",
         DateTime{daysFromCivil(1, 1, 1), 1}},
        {"time four decimals", def(FieldType::ftTime), "23:59:59.9999",
         DateTime{0, 86400u * 10000u - 1}},
        {"double largest", def(FieldType::ftFloat), "1.7976931348623157e+308",
         std::numeric_limits<double>::max()},
        {"time", def(FieldType::ftTime), "13:45:07",
         DateTime{0, (13 * 3600 + 45 * 60 + 7) * 10000u}},
        {"string", def(FieldType::ftString, 10), "abc", std::string("abc")},
        {"string as long as its size", def(FieldType::ftString, 3), "äö😀", std::string("äö😀")},
        {"memo", def(FieldType::ftMemo), "any length at all", std::string("any length at all")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison allows no tolerance for floating point, so "0.3" in a Single column must
        // give exactly the widened float.
        EXPECT_EQ(fieldValueFromText(c.def, QString::fromUtf8(c.text)), c.expected);
    }
}

// Serves two tables whose errors differ in type: EConvertError for text that cannot be read as the
// field's type, EDatabaseError for a number that can be read but does not fit.
struct RejectCase {
    const char* name;
    FieldDef def;
    const char* text;
    const char* message;
};

// The messages quote the text as typed, blanks included, as the boolean case with two blanks
// shows. A date field has two wordings: "25:00" is no time at all, so the whole text is not a
// valid date, while "10:00" is a proper time that the field cannot hold and the message says so.
// Seconds take at most four decimals, the resolution of DateTime, so a fifth is refused and not
// rounded away.
TEST(FieldText, TextsThatDoNotConvert) {
    const RejectCase cases[] = {
        {"letters for integer", def(FieldType::ftInteger), "12a",
         "'12a' is not a valid integer value"},
        {"fraction for integer", def(FieldType::ftInteger), "1.5",
         "'1.5' is not a valid integer value"},
        {"sign only", def(FieldType::ftInteger), "-", "'-' is not a valid integer value"},
        {"beyond 64 bits", def(FieldType::ftLargeint), "99999999999999999999",
         "'99999999999999999999' is not a valid integer value"},
        {"comma float", def(FieldType::ftFloat), "3,14",
         "'3,14' is not a valid floating point value"},
        {"infinity word", def(FieldType::ftFloat), "inf",
         "'inf' is not a valid floating point value"},
        {"two points bcd", def(FieldType::ftBCD, 0, 2), "1.2.3",
         "'1.2.3' is not a valid floating point value"},
        {"boolean word", def(FieldType::ftBoolean), "maybe",
         "'maybe' is not a valid boolean value"},
        {"boolean number other than 0 and 1", def(FieldType::ftBoolean), "2",
         "'2' is not a valid boolean value"},
        {"boolean blanks", def(FieldType::ftBoolean), "  ", "'  ' is not a valid boolean value"},
        {"boolean word beginning True", def(FieldType::ftBoolean), "Truely",
         "'Truely' is not a valid boolean value"},
        {"no 30 February", def(FieldType::ftDate), "2023-02-30",
         "'2023-02-30' is not a valid date"},
        {"no 29 February in 1900", def(FieldType::ftDate), "29.2.1900",
         "'29.2.1900' is not a valid date"},
        {"month 13", def(FieldType::ftDateTime), "2024-13-01",
         "'2024-13-01' is not a valid date and time"},
        {"hour 24", def(FieldType::ftDateTime), "2024-01-01 24:00",
         "'2024-01-01 24:00' is not a valid date and time"},
        {"trailing text", def(FieldType::ftDateTime), "2024-01-01x",
         "'2024-01-01x' is not a valid date and time"},
        {"time on a date", def(FieldType::ftDate), "2024-01-01 10:00",
         "'2024-01-01 10:00' is not a valid date for field 'F', which holds no time of day"},
        {"a millisecond on a date", def(FieldType::ftDate), "2021-05-06 00:00:00.001",
         "'2021-05-06 00:00:00.001' is not a valid date for field 'F', which holds no time of "
         "day"},
        {"bad time on a date", def(FieldType::ftDate), "2021-05-06 25:00",
         "'2021-05-06 25:00' is not a valid date"},
        {"single with letters", single(), "0.3x", "'0.3x' is not a valid floating point value"},
        {"minute 60", def(FieldType::ftTime), "10:60", "'10:60' is not a valid time"},
        {"five decimals of a second", def(FieldType::ftTime), "10:00:00.00001",
         "'10:00:00.00001' is not a valid time"},
        {"a tenth of a millisecond on a date", def(FieldType::ftDate), "2021-05-06 00:00:00.0001",
         "'2021-05-06 00:00:00.0001' is not a valid date for field 'F', which holds no time of "
         "day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fieldValueFromText(c.def, QString::fromUtf8(c.text));
            // Reached when nothing was thrown. ADD_FAILURE records the failure and lets the loop
            // go on to the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message().toStdString(), c.message);
        }
    }
}

// The limits are checked after scaling and rounding. "922337203685477.58075" at scale 4 is
// 9223372036854775807.5 units, which rounds to one more than a 64-bit integer holds; "-3276.9" at
// scale 1 is -32769, one below the 16-bit minimum. The message repeats the number without the
// blanks around it and writes the limits with the column's own decimals.
TEST(FieldText, NumberOutsideTheFieldRangeNamesTheRange) {
    const RejectCase cases[] = {
        {"smallint", def(FieldType::ftSmallint), "40000",
         "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
        {"numeric(18,4) beyond 64 bits", scaled(18, 4), "1000000000000000",
         "1000000000000000 is not a valid value for field 'F'. The allowed range is "
         "-922337203685477.5808 to 922337203685477.5807"},
        {"numeric(18,4) one above", scaled(18, 4), "922337203685477.58075",
         "922337203685477.58075 is not a valid value for field 'F'. The allowed range is "
         "-922337203685477.5808 to 922337203685477.5807"},
        {"numeric(18,4) very long", scaled(18, 4), " -123456789012345678901234567890 ",
         "-123456789012345678901234567890 is not a valid value for field 'F'. The allowed range "
         "is -922337203685477.5808 to 922337203685477.5807"},
        {"numeric(9,2) beyond its integer", scaled(9, 2), "30000000",
         "30000000 is not a valid value for field 'F'. The allowed range is -21474836.48 to "
         "21474836.47"},
        {"numeric(4,1) beyond its integer", scaled(4, 1), "-3276.9",
         "-3276.9 is not a valid value for field 'F'. The allowed range is -3276.8 to 3276.7"},
        {"single", single(), "1e39",
         "1e39 is not a valid value for field 'F'. The allowed range is -3.4028235e+38 to "
         "3.4028235e+38"},
        {"double", def(FieldType::ftFloat), "-1e400",
         "-1e400 is not a valid value for field 'F'. The allowed range is "
         "-1.7976931348623157e+308 to 1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fieldValueFromText(c.def, QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            // The whole message is compared, so a change to its wording or to the way limits are
            // formatted has to be made here too.
            EXPECT_EQ(error.message().toStdString(), c.message);
        }
    }
}

TEST(FieldText, ValuesAreKeptAsTheColumnStoresThem) {
    // The value comes in as a double and leaves as the nearest float, so it equals what the column
    // gives back when read. The double column below leaves the same 0.3 untouched.
    EXPECT_EQ(fieldValueAsStored(single(), 0.3), Value{widened(0.3F)});
    EXPECT_EQ(fieldValueAsStored(def(FieldType::ftFloat), 0.3), Value{0.3});
    EXPECT_EQ(fieldValueAsStored(def(FieldType::ftDate), at(2021, 5, 6)), Value{at(2021, 5, 6)});
    EXPECT_EQ(fieldValueAsStored(def(FieldType::ftDateTime), at(2021, 5, 6, 7, 8, 9)),
              Value{at(2021, 5, 6, 7, 8, 9)});
    try {
        // A time of day is refused here just as it is in text, not silently cut off. Since there
        // is no typed text to quote, the message shows the value in its display form.
        fieldValueAsStored(def(FieldType::ftDate), at(2021, 5, 6, 7, 8, 9));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("'2021-05-06 07:08:09' is not a valid date for "
                                                  "field 'F', which holds no time of day"));
    }
    // 1e300 is an ordinary double but lies beyond the largest float, about 3.4e38. It has to fail
    // rather than turn into infinity.
    EXPECT_THROW(fieldValueAsStored(single(), 1e300), EDatabaseError);
}

TEST(FieldText, BinaryDataTakesNoText) {
    // The types are tried with fieldTakesText as well as with the conversion, so the two must
    // agree that binary fields accept no text.
    for (const FieldType type : {FieldType::ftBlob, FieldType::ftGraphic, FieldType::ftBytes}) {
        SCOPED_TRACE(fieldTypeIdentifier(type).toStdString());
        EXPECT_FALSE(fieldTakesText(type));
        // The empty text matters: for an integer field it means null, but here it must fail too,
        // or clearing an editor would wipe the binary data.
        for (const char* text : {"(BLOB)zz", ""}) {
            try {
                fieldValueFromText(def(type), QString::fromUtf8(text));
                ADD_FAILURE() << "no error";
            } catch (const EDatabaseError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Field 'F' cannot be modified"));
            }
        }
    }
    // A memo is the counterexample: its display text is a placeholder as well, yet its content can
    // be set from text.
    EXPECT_TRUE(fieldTakesText(FieldType::ftMemo));
    EXPECT_EQ(fieldValueFromText(def(FieldType::ftMemo), QStringLiteral("teksti")),
              Value{std::string("teksti")});
}

// carriedText makes a QString that holds undecodable bytes without loss, and the ordinary
// fieldValueFromText must turn it back into the same bytes. This differs from the display text,
// whose \xNN escapes are meant for reading. Blanks at the end, zero bytes, line ends and the
// leading FF mark all have to survive, and valid UTF-8 passes through as normal text.
TEST(FieldText, CarriedTextsGiveBackTheBytesThatDidNotDecode) {
    // The first value gives its length, 9, because it contains zero bytes; built from the pointer
    // alone the string would end at the first of them.
    const struct {
        const char* name;
        FieldDef def;
        std::string value;
    } cases[] = {
        {"bytes with a blank at the end", def(FieldType::ftFixedChar, 16),
         std::string("\xC4iti \x80\0\0 ", 9)},
        {"bytes that would read as UTF-8 keep their mark", def(FieldType::ftString, 4),
         std::string("\xFF\xC3\x84")},
        {"bytes beginning with the mark", def(FieldType::ftString, 4), std::string("\xFF\xFF\x01")},
        {"a memo", def(FieldType::ftMemo), std::string("a\xE4\r\n")},
        {"a text as it is", def(FieldType::ftString, 4), std::string("äö")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString carried = carriedText(c.value);
        EXPECT_EQ(fieldValueFromText(c.def, carried), Value{c.value});
    }
}

// Ordinary text is measured in characters, so "äöå" counts as 3 against a size of 2. Carried bytes
// are measured in bytes against four for each character of the size: size 2 allows 8, and 9 fail.
// The last case shows how bytes are carried: 80 becomes U+DC80, a lone surrogate that is accepted
// among carried bytes but is reported once a foreign one such as U+D800 stands beside it.
TEST(FieldText, TextsTheFieldCannotHoldAreRefused) {
    // The text is a QString here, not a UTF-8 literal as in the other tables, because a lone
    // surrogate cannot be written in valid UTF-8.
    const struct {
        const char* name;
        FieldDef def;
        QString text;
        const char* errorClass;
        const char* message;
    } cases[] = {
        {"longer than the size", def(FieldType::ftString, 3), QStringLiteral("abcd"),
         "EDatabaseError", "Text is too long for field 'F': 4 characters, at most 3"},
        {"a fixed char longer than the size", def(FieldType::ftFixedChar, 2), QStringLiteral("äöå"),
         "EDatabaseError", "Text is too long for field 'F': 3 characters, at most 2"},
        {"a lone surrogate", def(FieldType::ftMemo), QString(1, QChar(0xD800)), "EConvertError",
         "Text for field 'F' is not valid Unicode: lone surrogate U+D800"},
        {"carried bytes beyond the column's bytes", def(FieldType::ftString, 2),
         carriedText(std::string(9, '\x80')), "EDatabaseError",
         "Text is too long for field 'F': 9 bytes, at most 8"},
        {"a lone surrogate beside carried bytes", def(FieldType::ftMemo),
         carriedText("\x80") + QChar(0xD800), "EConvertError",
         "Text for field 'F' is not valid Unicode: lone surrogate U+DC80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fieldValueFromText(c.def, c.text);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            // The table mixes two error types and the handler catches their common base, so the
            // class is checked by name.
            EXPECT_STREQ(error.className(), c.errorClass);
            EXPECT_EQ(error.message().toStdString(), c.message);
        }
    }
}

// What a user sees can be typed back without changing the value. This holds for types whose
// display text is the full content; memos and blobs show a placeholder and are not in the table.
TEST(FieldText, DisplayTextReadsBackToTheSameValue) {
    // The values sit at the edges: -1.0e-40F is below the normal range of a float and keeps fewer
    // digits, -123456789 at scale 4 reads -12345.6789, and INT64_MIN has no positive counterpart
    // in 64 bits, so reading the digits first and negating afterwards would overflow.
    const std::pair<FieldDef, Value> values[] = {
        {single(), widened(0.1F)},
        {single(), widened(-1.0e-40F)},
        {def(FieldType::ftFloat), 0.1},
        {def(FieldType::ftFloat), -1.0e-300},
        {def(FieldType::ftBCD, 0, 4), std::int64_t{-123456789}},
        {def(FieldType::ftDateTime), at(9999, 12, 31, 23, 59, 59, 999)},
        {def(FieldType::ftDateTime), at(1, 1, 1)},
        {def(FieldType::ftLargeint), std::int64_t{INT64_MIN}},
    };
    for (const auto& [fieldDef, value] : values) {
        const QString text = fieldDisplayText(fieldDef, value);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(fieldValueFromText(fieldDef, text), value);
    }
}

// The check sees one character without its position or neighbours, so it can only say whether the
// character may occur somewhere in such a text. An 'e' passes for a float because of exponents and
// a '.' for a date because of the form 2.1.2024; whether the whole text is valid is left to
// fieldValueFromText.
TEST(FieldText, ValidCharactersFollowTheType) {
    EXPECT_TRUE(isValidFieldChar(FieldType::ftInteger, QLatin1Char('-')));
    EXPECT_FALSE(isValidFieldChar(FieldType::ftInteger, QLatin1Char('a')));
    EXPECT_FALSE(isValidFieldChar(FieldType::ftInteger, QLatin1Char('.')));
    EXPECT_TRUE(isValidFieldChar(FieldType::ftFloat, QLatin1Char('e')));
    EXPECT_TRUE(isValidFieldChar(FieldType::ftDate, QLatin1Char('.')));
    EXPECT_FALSE(isValidFieldChar(FieldType::ftDate, QLatin1Char('x')));
    EXPECT_TRUE(isValidFieldChar(FieldType::ftString, QChar(u'ä')));
}

TEST(Calendar, DaysRoundTripOverFourHundredYears) {
    // The 200000 days run from about 1585 to 2132, more than one full 400-year leap cycle of
    // 146097 days, and cross day zero, so negative day numbers are covered. ASSERT_EQ stops at the
    // first mismatch, where EXPECT_EQ could report thousands.
    for (std::int32_t days = -100000; days < 100000; days += 7) {
        const CivilDateTime civil = civilFromDateTime(DateTime{days, 0});
        ASSERT_EQ(daysFromCivil(civil.year, civil.month, civil.day), days);
    }
    // The round trip would still pass if both functions were off by the same number of days, so
    // two known dates fix the origin. Day 0 is 1858-11-17, the start of the Modified Julian Date,
    // in which 2000-01-01 is 51544.
    EXPECT_EQ(daysFromCivil(1858, 11, 17), 0);
    EXPECT_EQ(daysFromCivil(2000, 1, 1), 51544);
}

} // namespace
} // namespace lirko
