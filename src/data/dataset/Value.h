#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace lirko {

// A date and time as the database keeps it: days since 1858-11-17 and the time of day in
// 1/10000 s. Kept as is so that fetching costs no calendar work; texts are made on demand.
struct DateTime {
    std::int32_t days = 0;
    std::uint32_t fraction = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;

    static constexpr std::uint32_t kFractionsPerSecond = 10000;
    static constexpr std::uint32_t kFractionsPerDay = 86400u * kFractionsPerSecond;
};

// One field value. Integers of every width, booleans and scaled decimals (unscaled digits; the
// scale is the field's) are Int; strings, memos and binary data are their bytes, where text is
// UTF-8 or, for bytes that did not decode, their raw form (TextValue.h).
using Value = std::variant<std::monostate, std::int64_t, double, DateTime, std::string>;

inline bool isNull(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

} // namespace lirko
