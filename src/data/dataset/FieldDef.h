#pragma once

#include "data/dataset/FieldType.h"

#include <QString>

namespace lirko {

// What a result says about one of its columns.
struct FieldDef {
    QString name; // as the database returns it, made unique with "_1", "_2"...
    FieldType type = FieldType::ftUnknown;
    int size = 0;          // characters for character data, bytes for binary, 0 otherwise
    int precision = 0;     // total digits of ftBCD / ftFMTBcd
    int scale = 0;         // digits after the point of ftBCD / ftFMTBcd
    bool required = false; // the column does not accept null
    bool readOnly = false;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

} // namespace lirko
