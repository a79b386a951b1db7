#pragma once

#include "data/dataset/TextBlock.h"

namespace lirko {

class Field;

// How a cell of rows given as text goes into a field of the pending row, as typing puts it there:
// no text (NULL) clears the field; an empty text is the empty text in a text field; any other
// text is set as the field's editing text, with every check typing makes (type, size, the
// column's character set). Raises as Field::setText does.
void setCellText(Field& field, const TextCell& cell);

// Whether the field already holds what the cell says, as its editing text or as the text that
// carries its bytes: then it is better not set at all, so that an unchanged value stays exact.
bool fieldHoldsCell(const Field& field, const TextCell& cell);

} // namespace lirko
