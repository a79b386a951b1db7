#include "data/firebird/FbColumns.h"

namespace lirko::firebird {
namespace {

void setScaled(FieldDef& def, int precision, const XSQLVAR& var, FieldType plain) {
    if (var.sqlscale < 0) {
        def.type = FieldType::ftBCD;
        def.precision = precision;
        def.scale = -var.sqlscale;
        def.size = def.scale;
    } else {
        def.type = plain;
    }
}

} // namespace

FieldDef describeColumn(const XSQLVAR& var, std::shared_ptr<const CharacterSet> charSet) {
    FieldDef def;
    // The client reports the length of text in bytes.
    const int bytesPerCharacter = charSet ? charSet->maxBytesPerCharacter() : 1;
    def.charSet = std::move(charSet);
    def.name = QString::fromLocal8Bit(var.aliasname, var.aliasname_length);
    def.required = (var.sqltype & 1) == 0;
    // A column that belongs to no table is an expression: there is nothing to write it back to.
    def.expression = var.relname_length == 0;
    def.readOnly = def.expression;
    if (!def.expression) {
        def.originTable = QString::fromLocal8Bit(var.relname, var.relname_length);
        def.originColumn = QString::fromLocal8Bit(var.sqlname, var.sqlname_length);
    }
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
        def.type = FieldType::ftFixedChar;
        def.size = var.sqllen / bytesPerCharacter;
        break;
    case SQL_VARYING:
        def.type = FieldType::ftString;
        def.size = var.sqllen / bytesPerCharacter;
        break;
    case SQL_SHORT:
        setScaled(def, 4, var, FieldType::ftSmallint);
        break;
    case SQL_LONG:
        setScaled(def, 9, var, FieldType::ftInteger);
        break;
    case SQL_INT64:
        setScaled(def, 18, var, FieldType::ftLargeint);
        break;
    case SQL_FLOAT:
        def.type = FieldType::ftFloat;
        def.size = kSingleFloatSize;
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        def.type = FieldType::ftFloat;
        break;
    case SQL_TIMESTAMP:
        def.type = FieldType::ftDateTime;
        break;
    case SQL_TYPE_DATE:
        // A DATE of a dialect 3 database holds no time of day, whatever the connection's
        // dialect; a dialect 1 DATE is a timestamp and arrives as SQL_TIMESTAMP.
        def.type = FieldType::ftDate;
        break;
    case SQL_TYPE_TIME:
        def.type = FieldType::ftTime;
        break;
    case SQL_BLOB:
        def.type = var.sqlsubtype == kBlobSubtypeText ? FieldType::ftMemo : FieldType::ftBlob;
        break;
    case SQL_BOOLEAN:
        def.type = FieldType::ftBoolean;
        break;
    case SQL_ARRAY:
        // Shown as an array, apart from NULL; its elements are neither read nor written.
        def.type = FieldType::ftArray;
        def.readOnly = true;
        break;
    default:
        def.type = FieldType::ftUnknown;
        def.readOnly = true;
        break;
    }
    return def;
}

} // namespace lirko::firebird
