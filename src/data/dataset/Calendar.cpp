/*
 * Converts between calendar dates with a time of day and the DateTime pair of a day number and a
 * fraction of the day. Both directions go through days since 1970-01-01 and shift them by one
 * constant to the day zero of 1858-11-17. Years are counted from March inside the arithmetic,
 * which puts the leap day at the end of a year. Only dateTimeFromCivil() checks its input; the
 * other functions rely on parts that are in range.
 */
#include "data/dataset/Calendar.h"

namespace lirko {
namespace {

// 1858-11-17 counted in days from 1970-01-01.
constexpr std::int64_t kDayZeroFromUnixEpoch = -40587;

// Days since 1970-01-01 of a proleptic Gregorian date (era arithmetic, exact for every year).
std::int64_t unixDaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    // Rounds the era down for negative years too, so that the year of the era stays within 0 to
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. 1858-11-17 has era 4 and day 94493 of it: 584388 +
    // 94493 - 719468 = -40587, the constant above.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The reverse of unixDaysFromCivil(), with the same eras and March years.
void civilFromUnixDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing, so that the last day of an era stays in its last
    // year: (146096 - 100 + 4 - 1) / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year before, so the calendar year is one higher.
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

} // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return kDays[month - 1];
}

std::int32_t daysFromCivil(int year, int month, int day) {
    return static_cast<std::int32_t>(
        unixDaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kDayZeroFromUnixEpoch);
}

CivilDateTime civilFromDateTime(DateTime value) {
    CivilDateTime civil;
    civilFromUnixDays(static_cast<std::int64_t>(value.days) + kDayZeroFromUnixEpoch, civil.year,
                      civil.month, civil.day);
    // A fraction of a whole day or more is wrapped into the day; the date does not move on.
    const std::uint32_t fraction = value.fraction % DateTime::kFractionsPerDay;
    const std::uint32_t seconds = fraction / DateTime::kFractionsPerSecond;
    civil.hour = static_cast<int>(seconds / 3600);
    civil.minute = static_cast<int>(seconds / 60 % 60);
    civil.second = static_cast<int>(seconds % 60);
    // Below the second the unit is a tenth of a millisecond: a rest of 2345 is 234 ms and 5
    // tenths.
    civil.millisecond = static_cast<int>(fraction % DateTime::kFractionsPerSecond / 10);
    civil.tenthMillisecond = static_cast<int>(fraction % 10);
    return civil;
}

std::optional<DateTime> dateTimeFromCivil(const CivilDateTime& c) {
    // The month is tested before daysInMonth() is called with it.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > daysInMonth(c.year, c.month))
        return std::nullopt;
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 ||
        c.second > 59 || c.millisecond < 0 || c.millisecond > 999 || c.tenthMillisecond < 0 ||
        c.tenthMillisecond > 9)
        return std::nullopt;
    DateTime value;
    value.days = daysFromCivil(c.year, c.month, c.day);
    value.fraction = static_cast<std::uint32_t>((c.hour * 3600 + c.minute * 60 + c.second)) *
                         DateTime::kFractionsPerSecond +
                     static_cast<std::uint32_t>(c.millisecond) * 10 +
                     static_cast<std::uint32_t>(c.tenthMillisecond);
    return value;
}

} // namespace lirko
