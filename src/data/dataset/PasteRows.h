#pragma once

#include "data/dataset/TextBlock.h"

namespace lirko {

class ClientDataSet;
class Field;
class ProgressSink;

// One pasted cell into a field of the pending row, by the rules below: not set when the row
// already holds what it says (or for a binary field's placeholder), unless `always`.
void pasteCell(Field& field, const TextCell& cell, bool always = false);

// Pastes rows of texts into a dataset, row by row from the 1-based `recNo` on: each row of the
// block overwrites the next row shown when the paste starts (whatever the pasted values then do
// to a filter or an order), or is appended past the last shown row, and is posted as a
// change of its own, so that undo takes the rows back one at a time. The cells go into the
// fields from `column` on; when the block's first line names fields of the dataset (as a copy
// with a header writes it) and rows follow it, each column goes into the field it names instead
// and that line is not pasted.
//
// Each cell is set as typing sets it: by its editing text; no text (an empty cell) sets NULL; an
// empty text sets the empty text in a text field. A cell that already holds what the row shows
// is left as it is, so that an unchanged value stays exact; a binary field, which no text stands
// for, keeps its value for its placeholder ("(BLOB)").
//
// A value that fails stops the paste: its row is cancelled, the rows before it stay as posted
// changes, and the error is raised. A block wider than the fields from `column` is refused
// before anything changes. The bound controls hear of the paste once, when it ends. With a
// progress sink, each pasted row is a step; a cancel stops after the row pasted last, which
// stays with the rows before it. Returns the number of rows pasted.
int pasteRows(ClientDataSet& dataSet, int recNo, int column, const TextBlock& block,
              ProgressSink* progress = nullptr);

} // namespace lirko
