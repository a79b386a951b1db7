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
    // Why a read-only field cannot be changed, in the user's words; empty when no reason is
    // known (an ARRAY, a snapshot's field). Not part of the field: a refresh may find the same
    // field with other words.
    QString readOnlyReason = QString();
    // Text columns: the set their bytes are in; none for texts that are only UTF-8 (snapshots).
    std::shared_ptr<const TextCharSet> charSet = nullptr;
    // Where the value comes from, as the database describes the column: its table and its name
    // there (the alias aside). Both empty when unknown (a snapshot) or when the column is an
    // expression of the statement.
    QString originTable = QString();
    QString originColumn = QString();
    // An expression of the statement (SALARY * 2): there is no table column to write it to.
    bool expression = false;
    // A COMPUTED BY column: the database works it out, it is never written.
    bool computed = false;
    // The database fills it in a new row left without a value (a default, an identity, a
    // BEFORE INSERT trigger), so a new row need not have one.
    bool filledByDatabase = false;

    // The same field for rows and edits; where the value comes from is not part of it, so a
    // refresh may read the same columns of another table.
    friend bool operator==(const FieldDef& a, const FieldDef& b) {
        return a.name == b.name && a.type == b.type && a.size == b.size &&
               a.precision == b.precision && a.scale == b.scale && a.required == b.required &&
               a.readOnly == b.readOnly && a.charSet == b.charSet && a.expression == b.expression &&
               a.computed == b.computed && a.filledByDatabase == b.filledByDatabase;
    }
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
