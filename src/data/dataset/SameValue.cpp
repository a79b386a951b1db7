#include "data/dataset/SameValue.h"

#include <string_view>

namespace lirko {
namespace {

// A CHAR column fills its length with blanks, so blanks at the end are no part of the text. A
// set of bytes (OCTETS) fills it with zero bytes, which its values already hold.
bool padsWithBlanks(const FieldDef& def) {
    return def.type == FieldType::ftFixedChar && !(def.charSet && def.charSet->holdsBytes());
}

std::string_view withoutPadding(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

} // namespace

bool storesSameValue(const FieldDef& def, const Value& a, const Value& b) {
    if (padsWithBlanks(def)) {
        const auto* x = std::get_if<std::string>(&a);
        const auto* y = std::get_if<std::string>(&b);
        if (x != nullptr && y != nullptr)
            return withoutPadding(*x) == withoutPadding(*y);
    }
    // Doubles compare by value (0 and -0 are one number); the rest by their slots and bytes.
    return a == b;
}

} // namespace lirko
