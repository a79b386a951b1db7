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
bool isTextType(FieldType type);    // the string types, ftMemo, ftFmtMemo: values that are text

// The column categories by type. A column's flags and kind (read-only, computed, an expression,
// its size) narrow them further where they are used.
// Untyped, cursor, object, array, reference, nested table: no value a statement can name.
bool isStructuredType(FieldType type);
// A grid cell changes in place: not bytes, BLOB or memo, cursor, object, array, reference or
// nested table.
bool isGridEditableType(FieldType type);
// Written by insert and update statements: not auto-increment or structured.
bool isWrittenType(FieldType type);
// Read back after a statement (RETURNING): not structured.
bool isReadBackType(FieldType type);
// Read again by the select after a failed row: not reference or nested table (BLOB and memo
// included).
bool isReadAgainType(FieldType type);
// Compared in a where clause to find a row: not structured, BLOB or memo.
bool isComparedType(FieldType type);

} // namespace lirko
