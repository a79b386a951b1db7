// The text-to-field conversions for every field type: a typed text either is refused with
// EConvertError / EDatabaseError or becomes a value whose shown text is taken back as the same
// value (for a double, as a value with the same text); any stored value (as a snapshot may hold
// it) has a display text.
//
// Input: byte 0 the field type, byte 1 the scale, bytes 2-3 the size, byte 4 the mode, then the
// text (UTF-8) or the value's bytes.
#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "data/dataset/FieldText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace lirko;

namespace {

constexpr int kTypeCount = static_cast<int>(FieldType::ftFMTBcd) + 1;

template <typename T> T take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

bool roundTrips(FieldType type) {
    switch (slotKind(type)) {
    case SlotKind::Int:
    case SlotKind::Double:
    case SlotKind::DateTime:
        return true;
    case SlotKind::Bytes:
        return false;
    }
    return false;
}

void typedText(const FieldDef& def, const QString& text) {
    Value value;
    try {
        value = fieldValueFromText(def, text);
    } catch (const EConvertError&) {
        return;
    } catch (const EDatabaseError&) {
        return;
    }
    const QString shown = fieldEditText(def, value);
    (void)fieldDisplayText(def, value);
    if (!roundTrips(def.type) || def.scale < 0 || def.scale > 18)
        return;
    try {
        // Every shown text, a double's too, reads back as the very value.
        LIRKO_FUZZ_CHECK(fieldValueFromText(def, shown) == value);
    } catch (const Exception& error) {
        std::fprintf(stderr, "the shown text \"%s\" is refused: %s\n", shown.toUtf8().constData(),
                     error.what());
        std::abort();
    }
}

void storedValue(const FieldDef& def, const std::uint8_t* data, std::size_t size) {
    Value value;
    switch (slotKind(def.type)) {
    case SlotKind::Int:
        value = take<std::int64_t>(data, size);
        break;
    case SlotKind::Double:
        value = take<double>(data, size);
        break;
    case SlotKind::DateTime: {
        DateTime t;
        t.days = take<std::int32_t>(data, size);
        t.fraction = take<std::uint32_t>(data, size);
        value = t;
        break;
    }
    case SlotKind::Bytes:
        value = std::string(reinterpret_cast<const char*>(data), size);
        break;
    }
    (void)fieldDisplayText(def, value);
    (void)fieldEditText(def, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    FieldDef def;
    def.name = QStringLiteral("F");
    def.type = static_cast<FieldType>(data[0] % kTypeCount);
    def.scale = static_cast<std::int8_t>(data[1]);
    def.precision = 18;
    def.size = data[2] | (data[3] << 8);
    const std::uint8_t mode = data[4];
    data += 5;
    size -= 5;
    if (mode % 2 == 0) {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        typedText(def, text);
        for (const QChar c : text)
            (void)isValidFieldChar(def.type, c);
    } else {
        storedValue(def, data, size);
    }
    return 0;
}
