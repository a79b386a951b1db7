/*
 * Gives the field types their names, their slot kinds and the categories that other code branches
 * on. Both directions of naming use one table indexed by the enumerator's value. The predicates
 * keep no state: small families are spelled out type by type or as a range, and broader categories
 * combine them, so a type added to isStructuredType or isBlobType changes the categories built on
 * it too.
 */
#include "data/dataset/FieldType.h"

#include <array>

namespace lirko {
namespace {

// The position is the type: entries must follow the order of FieldType, since names are looked up
// by the enumerator's value.
constexpr std::array kIdentifiers{
    "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
    "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
    "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
    "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
    "ftTimeStamp",  "ftFMTBcd",
};
// Ties the count to the last enumerator, 31 + 1 = 32 names. Two names swapped would still pass.
static_assert(kIdentifiers.size() == static_cast<std::size_t>(FieldType::ftFMTBcd) + 1);

} // namespace

// The scaled types share Int with the integers because they are held as unscaled numbers.
SlotKind slotKind(FieldType type) {
    switch (type) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftBoolean:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd:
        return SlotKind::Int;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
        return SlotKind::Double;
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
    case FieldType::ftTimeStamp:
        return SlotKind::DateTime;
    // Strings, binary data and large objects, but also ftUnknown and the other structured types. A
    // new type lands here unless it gets a case above.
    default:
        return SlotKind::Bytes;
    }
}

QString fieldTypeIdentifier(FieldType type) {
    return QString::fromLatin1(kIdentifiers[static_cast<std::size_t>(type)]);
}

QString fieldTypeName(FieldType type) {
    return fieldTypeIdentifier(type).mid(2);
}

// The match is exact, prefix and case included: "ftMemo" is found at 16, "Memo" gives ftUnknown.
FieldType fieldTypeFromIdentifier(QStringView identifier) {
    for (std::size_t i = 0; i < kIdentifiers.size(); ++i) {
        if (identifier == QLatin1String(kIdentifiers[i]))
            return static_cast<FieldType>(i);
    }
    return FieldType::ftUnknown;
}

bool isStringType(FieldType type) {
    return type == FieldType::ftString || type == FieldType::ftFixedChar ||
           type == FieldType::ftWideString;
}

// Relies on the large-object types standing together in the enum; a type inserted between the two
// ends becomes one.
bool isBlobType(FieldType type) {
    return type >= FieldType::ftBlob && type <= FieldType::ftTypedBinary;
}

bool isIntegerType(FieldType type) {
    switch (type) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
        return true;
    default:
        return false;
    }
}

bool isFloatType(FieldType type) {
    return type == FieldType::ftFloat || type == FieldType::ftCurrency;
}

bool isScaledType(FieldType type) {
    return type == FieldType::ftBCD || type == FieldType::ftFMTBcd;
}

bool isNumericType(FieldType type) {
    return isIntegerType(type) || isFloatType(type) || isScaledType(type);
}

bool isTextType(FieldType type) {
    return isStringType(type) || type == FieldType::ftMemo || type == FieldType::ftFmtMemo;
}

bool isStructuredType(FieldType type) {
    switch (type) {
    case FieldType::ftUnknown:
    case FieldType::ftCursor:
    case FieldType::ftADT:
    case FieldType::ftArray:
    case FieldType::ftReference:
    case FieldType::ftDataSet:
        return true;
    default:
        return false;
    }
}

bool isGridEditableType(FieldType type) {
    // The untyped is the one structured type a cell still takes text for.
    return type != FieldType::ftBytes && type != FieldType::ftVarBytes && !isBlobType(type) &&
           (type == FieldType::ftUnknown || !isStructuredType(type));
}

// An auto-increment field is not written, yet isReadBackType keeps it.
bool isWrittenType(FieldType type) {
    return type != FieldType::ftAutoInc && !isStructuredType(type);
}

bool isReadBackType(FieldType type) {
    return !isStructuredType(type);
}

bool isReadAgainType(FieldType type) {
    return type != FieldType::ftReference && type != FieldType::ftDataSet;
}

bool isComparedType(FieldType type) {
    return !isStructuredType(type) && !isBlobType(type);
}

} // namespace lirko
