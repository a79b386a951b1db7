#include "data/dataset/CellInput.h"

#include "data/dataset/Field.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"

#include <algorithm>

namespace lirko {

void setCellText(Field& field, const TextCell& cell) {
    if (!cell)
        field.clear();
    else if (cell->isEmpty() && (isStringType(field.dataType()) || isBlobType(field.dataType())) &&
             fieldTakesText(field.dataType()))
        field.setValue(Value{std::string()}); // "" is the empty text, not NULL
    else
        field.setText(*cell);
}

bool fieldHoldsCell(const Field& field, const TextCell& cell) {
    if (!cell)
        return field.isNull();
    if (field.isNull())
        return false;
    if (field.editText() == *cell)
        return true;
    // The carried form differs from the editing text only by bytes as lone surrogates, and by a
    // backslash or control character that the editing text escapes: a cell without them that is
    // not the editing text is not the carried text either.
    const bool carries = std::any_of(cell->begin(), cell->end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0xDC00 && u <= 0xDFFF) || u == u'\\' || u < 0x20 || u == 0x7F;
    });
    return carries && cellText(field.def(), field.value(), CellForm::Carried) == cell;
}

} // namespace lirko
