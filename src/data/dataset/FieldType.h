#pragma once

#include <QString>
#include <cstdint>

namespace lirko {

// The field types of the dataset layer; the names are those users of the component set know.
enum class FieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftTimeStamp,
    ftFMTBcd,
};

// How a value of a type is held in a record slot.
enum class SlotKind : std::uint8_t { Int, Double, DateTime, Bytes };

SlotKind slotKind(FieldType type);

// The type's name without the "ft" prefix, as "(%s)" large-object display texts use it ("Memo").
QString fieldTypeName(FieldType type);
// The type's name with the prefix ("ftMemo"), for files and messages.
QString fieldTypeIdentifier(FieldType type);
// Inverse of fieldTypeIdentifier; ftUnknown when the name is not a type.
FieldType fieldTypeFromIdentifier(QStringView identifier);

bool isStringType(FieldType type);  // ftString, ftFixedChar, ftWideString
bool isBlobType(FieldType type);    // BLOB and memo kinds: ftBlob .. ftTypedBinary
bool isIntegerType(FieldType type); // ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint
bool isFloatType(FieldType type);   // ftFloat, ftCurrency
bool isScaledType(FieldType type);  // ftBCD, ftFMTBcd
bool isNumericType(FieldType type); // any of the three

} // namespace lirko
