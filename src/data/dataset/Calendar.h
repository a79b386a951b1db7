#pragma once

#include "data/dataset/Value.h"

#include <cstdint>
#include <optional>

namespace lirko {

// A date and time split into its calendar parts; plain arithmetic, no time zones.
struct CivilDateTime {
    int year = 1858;
    int month = 11;
    int day = 17;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int tenthMillisecond = 0; // the fourth decimal of the second, as the database stores it
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Days since 1858-11-17 (the database's day zero) and back.
std::int32_t daysFromCivil(int year, int month, int day);
CivilDateTime civilFromDateTime(DateTime value);

// Empty when a part is out of its range (month 13, 30 February, hour 24...).
std::optional<DateTime> dateTimeFromCivil(const CivilDateTime& civil);

} // namespace lirko
