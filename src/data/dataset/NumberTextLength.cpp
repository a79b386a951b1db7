/*
 * Counts the characters of a number's display text and finds the longest such text among a
 * dataset's rows. numberTextLength picks the integer or the floating count by what the Value
 * holds, while longestNumberText picks it by the field's slot kind and reads the records directly.
 * Both end in the same two helpers, so their lengths agree. Only the winning value is turned into
 * text, once, at the end.
 */
#include "data/dataset/NumberTextLength.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"

#include <algorithm>
#include <charconv>

namespace lirko {
namespace {

int digits(std::uint64_t magnitude) {
    int count = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++count;
    }
    return count;
}

int intTextLength(const FieldDef& def, std::int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest 64-bit value in range: its magnitude 2^63
    // has 19 digits, so with the sign it counts 20.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int length = digits(magnitude);
    // formatScaled: at least one digit before the point, then the point and the scale.
    if (isScaledType(def.type) && def.scale > 0)
        length = std::max(length, def.scale + 1) + 1;
    return length + (negative ? 1 : 0);
}

int doubleTextLength(const FieldDef& def, double value) {
    // The shortest text that reads back, as formatFloat makes it, in ASCII.
    char buffer[64];
    // A single-precision field is measured as float, because the same number widened to double can
    // need many more digits to read back.
    const auto [end, error] =
        isSingleFloat(def)
            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
            : std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? static_cast<int>(end - buffer) : 0;
}

} // namespace

int numberTextLength(const FieldDef& def, const Value& value) {
    if (!isNumericType(def.type) || isNull(value))
        return 0;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return intTextLength(def, *i);
    if (const auto* d = std::get_if<double>(&value))
        return doubleTextLength(def, *d);
    return 0;
}

LongestNumber longestNumberText(const ClientDataSet& dataSet, int column) {
    const FieldDef& def = dataSet.fieldDefs().at(static_cast<std::size_t>(column));
    if (!isNumericType(def.type))
        return {};
    const SlotKind kind = slotKind(def.type);
    int longest = 0;
    Value widest;
    const auto consider = [&](const Value& value) {
        const int length = numberTextLength(def, value);
        if (length > longest) {
            longest = length;
            widest = value;
        }
    };
    // Straight from the records' slots, without a value or a text for each row.
    int widestRow = -1;
    const bool real = kind == SlotKind::Double;
    for (int row = 0; row < dataSet.storedCount(); ++row) {
        const Record& values = dataSet.storedRow(row).current;
        if (!values || values.isNull(column))
            continue;
        const int length = real ? doubleTextLength(def, values.doubleValue(column))
                                : intTextLength(def, values.intValue(column));
        if (length > longest) {
            longest = length;
            widestRow = row;
        }
    }
    // The strict comparison above keeps the first of equally long rows, and only that row's value
    // is built.
    if (widestRow >= 0)
        widest = dataSet.storedRow(widestRow).current.value(column, kind);
    // The pending row's field value competes with the stored rows and replaces their winner only
    // when it is longer.
    if (dataSet.editing())
        consider(dataSet.field(column).value());
    return {longest, longest > 0 ? fieldDisplayText(def, widest) : QString()};
}

} // namespace lirko
