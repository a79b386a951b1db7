#pragma once

#include "data/dataset/TextValue.h"

#include <cstring>
#include <string>
#include <string_view>

namespace lirko::firebird::test {

// A value's bytes as the client library keeps them in a descriptor's buffer.
template <typename T> std::string nativeOf(T value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// A VARCHAR's buffer: the text's length in two bytes and the text, in `room` bytes more than the
// length (the rest unused) when room is given.
inline std::string varyingOf(std::string_view text, std::size_t room = 0) {
    std::string bytes = nativeOf(static_cast<short>(text.size()));
    bytes += text;
    if (room > 0)
        bytes.resize(sizeof(short) + room, '?');
    return bytes;
}

// The dataset's raw form of bytes that do not decode.
inline std::string rawOf(std::string_view bytes) {
    std::string value;
    appendRawText(bytes, value);
    return value;
}

} // namespace lirko::firebird::test
