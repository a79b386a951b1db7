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

} // namespace
} // namespace lirko::snapshot
