#include "snapshot/ValueText.h"

#include <gtest/gtest.h>

namespace lirko::snapshot {
namespace {

// Dates are written in the calendar so that a file reads like the data it holds.
TEST(ValueText, DateTimesAreCalendarTextsThatReadBackExactly) {
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {{0, 0}, "1858-11-17T00:00:00.0000"},
        {{40587, 1}, "1970-01-01T00:00:00.0001"},
        {{51544 + 59, 863999999}, "2000-02-29T23:59:59.9999"},
        {{-678575, 0}, "0001-01-01T00:00:00.0000"},
        {{-678576, 36000000}, "0000-12-31T01:00:00.0000"},
        {{-679000, 0}, "-0001-11-03T00:00:00.0000"},
        // A time part of a day or more (only a binary packet holds one) keeps counting hours.
        {{0, UINT32_MAX}, "1858-11-17T119:18:16.7295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[kNumberBufferSize];
        EXPECT_EQ(std::string_view(buf, formatDateTime(buf, c.value)), c.text);
        EXPECT_EQ(parseDateTime(c.text), c.value);
    }
    for (const char* bad :
         {"", "2000-02-30T00:00:00.0000", "2000-01-01T00:60:00.0000", "2000-01-01 00:00:00.0000",
          "2000-01-01T00:00:00.000", "x", "1858-11-17T119:18:16.7296", "1858-11-17T120:00:00.0000",
          // 18 digits, whose time part would wrap round to 0.0256 s
          "2000-01-01T120587390828954545:00:00.0000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseDateTime(bad));
    }
}

// A FLOAT column's values are written as the shortest text of the single, which reads back as
// the same single; a double column keeps every digit its double needs.
TEST(ValueText, SinglesAreTheirShortestTextAndReadBackExactly) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.3F, "0.3"},
        {3.14F, "3.14"},
        {0.1F, "0.1"},
        {-16777216.0F, "-16777216"},
        {3.4028235e38F, "3.4028235e+38"},
        {1e-45F, "1e-45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[kNumberBufferSize];
        const auto widened = static_cast<double>(c.value);
        EXPECT_EQ(std::string(buf, formatSingle(buf, widened)), c.text);
        EXPECT_EQ(parseSingle(c.text), widened);
    }
    char buf[kNumberBufferSize];
    EXPECT_EQ(std::string(buf, formatDouble(buf, static_cast<double>(0.3F))),
              "0.30000001192092896");
    EXPECT_EQ(parseSingle("1e39"), std::nullopt);
    FieldDef single{QStringLiteral("F"), FieldType::ftFloat, kSingleFloatSize, 0, 0, false, false};
    EXPECT_EQ(valueCodec(single), ValueCodec::Single);
    single.size = 0;
    EXPECT_EQ(valueCodec(single), ValueCodec::Double);
}

} // namespace
} // namespace lirko::snapshot
