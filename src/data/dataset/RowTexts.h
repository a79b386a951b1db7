#pragma once

#include "data/dataset/CellRange.h"
#include "data/dataset/DataPacket.h"
#include "data/dataset/FieldDef.h"
#include "data/dataset/TextBlock.h"
#include "data/dataset/Value.h"

namespace lirko {

class ClientDataSet;

// Which text a cell gets: the editing text, what the user reads and other programs take, or the
// text that carries a value of bytes that did not decode whole (carriedText), for pasting into
// Lirko again.
enum class CellForm { Editing, Carried };

// One value's cell: NULL as no text.
TextCell cellText(const FieldDef& def, const Value& value, CellForm form);

// The cells of `count` rows from the 1-based `firstRecNo` on, in field order; the pending row
// as its fields hold it now. With a header, a first line of the field names comes before them.
TextBlock rowTexts(const ClientDataSet& dataSet, int firstRecNo, int count, bool withHeader,
                   CellForm form = CellForm::Editing);

// The cells of a range, row by row; with a header, a first line of the range's field names.
TextBlock rangeTexts(const ClientDataSet& dataSet, const CellRange& range, bool withHeader,
                     CellForm form = CellForm::Editing);

// A shown row's value, the pending row's as its fields hold it now.
Value shownValue(const ClientDataSet& dataSet, int row, int column);

// The cells of a range as a packet of their own: the range's fields, one row per shown row with
// the values as shown (the pending row's as its fields hold them), no change log. What an export
// of the selected cells writes, through the same writers as the rows of a dataset.
DataPacket rangePacket(const ClientDataSet& dataSet, const CellRange& range);

} // namespace lirko
