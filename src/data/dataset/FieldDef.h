#pragma once

#include "data/dataset/FieldType.h"
#include "data/dataset/TextCharSet.h"

#include <QString>
#include <memory>
#include <vector>

namespace lirko {

// What a result says about one of its columns.
struct FieldDef {
    QString name; // as the database returns it, made unique with "_1", "_2"...
    FieldType type = FieldType::ftUnknown;
    int size = 0;          // characters for character data, bytes for binary, see below
    int precision = 0;     // total digits of ftBCD / ftFMTBcd
    int scale = 0;         // digits after the point of ftBCD / ftFMTBcd
    bool required = false; // the column does not accept null
    bool readOnly = false;
    // Text columns: the set their bytes are in; none for texts that are only UTF-8 (snapshots).
    std::shared_ptr<const TextCharSet> charSet = nullptr;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// An ftFloat field of size 4 holds single-precision numbers (a FLOAT column); of size 0 or 8,
// double precision. The type name stays ftFloat for both, as files and users know it.
constexpr int kSingleFloatSize = 4;

inline bool isSingleFloat(const FieldDef& def) {
    return def.type == FieldType::ftFloat && def.size == kSingleFloatSize;
}

// The fields' names in their order, as a record writer reports them.
inline std::vector<QString> fieldNames(const std::vector<FieldDef>& fields) {
    std::vector<QString> names;
    names.reserve(fields.size());
    for (const FieldDef& field : fields)
        names.push_back(field.name);
    return names;
}

} // namespace lirko
