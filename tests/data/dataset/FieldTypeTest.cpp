/*
 * Compares five yes-or-no rules about field types with sets of the types each rule must refuse,
 * going through the enumeration by number so that a type wrongly accepted fails as surely as one
 * wrongly refused.
 */
#include "data/dataset/FieldType.h"

#include <gtest/gtest.h>
#include <set>

namespace lirko {
namespace {

using enum FieldType;

// The types each column category leaves out, as the grid and the apply's statements name them;
// every other type belongs.
const std::set<FieldType> kNotGridEditable{
    ftBytes,    ftVarBytes,    ftBlob,   ftMemo, ftGraphic, ftFmtMemo,   ftParadoxOle,
    ftDBaseOle, ftTypedBinary, ftCursor, ftADT,  ftArray,   ftReference, ftDataSet};
// ftAutoInc is here but not in kNotReadBack: such a column is left out of what is written, yet its
// value is still read back.
const std::set<FieldType> kNotWritten{ftUnknown, ftAutoInc,   ftCursor, ftADT,
                                      ftArray,   ftReference, ftDataSet};
const std::set<FieldType> kNotReadBack{ftUnknown, ftCursor, ftADT, ftArray, ftReference, ftDataSet};
const std::set<FieldType> kNotReadAgain{ftReference, ftDataSet};
const std::set<FieldType> kNotCompared{
    ftUnknown, ftCursor,  ftADT,     ftArray,      ftReference, ftDataSet,    ftBlob,
    ftMemo,    ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,  ftTypedBinary};

TEST(FieldType, EveryTypeIsInTheColumnCategoriesItsRulesName) {
    struct Category {
        const char* name;
        bool (*rule)(FieldType);
        // A reference suffices because the sets are constants of the namespace and outlive the
        // table.
        const std::set<FieldType>& leftOut;
    };
    const Category categories[] = {
        {"edited in a grid cell", isGridEditableType, kNotGridEditable},
        {"written", isWrittenType, kNotWritten},
        {"read back", isReadBackType, kNotReadBack},
        {"read again after a failed row", isReadAgainType, kNotReadAgain},
        {"compared in a where clause", isComparedType, kNotCompared},
    };
    for (const Category& category : categories) {
        SCOPED_TRACE(category.name);
        // The loop needs enumerators without gaps from 0, and ftFMTBcd as the last one. A type
        // added behind it is not tested until this bound moves.
        for (int i = 0; i <= static_cast<int>(ftFMTBcd); ++i) {
            const auto type = static_cast<FieldType>(i);
            SCOPED_TRACE(fieldTypeIdentifier(type).toStdString());
            EXPECT_EQ(category.rule(type), !category.leftOut.contains(type));
        }
    }
}

} // namespace
} // namespace lirko
