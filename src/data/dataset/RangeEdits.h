#pragma once

#include "data/dataset/CellRange.h"
#include "data/dataset/TextBlock.h"

namespace lirko {

class ClientDataSet;
class ProgressSink;

// Commands on a range of shown cells. Each goes through the cursor and the edit path as typing
// does: row by row the row is made current, edited, its fields set and the row posted, each row a
// change of the log. A pending row is completed first, as a move would complete it. The rows are
// the ones shown when the command starts, whatever its values then do to a filter or an order.
// Each command is one undo step (ChangeGroup); a value that fails raises its error and the
// command leaves nothing of itself. The bound controls hear of it once, when it ends. A range
// past the last row or field is cut to them.

// Every cell of the range gets the same cell, as a paste gives it (pasteCell): its editing text,
// or NULL for no text.
void setRangeCell(ClientDataSet& dataSet, const CellRange& range, const TextCell& cell);

// The first row's values of the range into its other rows, value by value, so that every value
// is copied exactly, bytes included.
void fillDown(ClientDataSet& dataSet, const CellRange& range);

// A block of cells from the range's top-left cell on, as pasteRows pastes it (rows past the last
// are appended), as one undo step; a cancel keeps the rows pasted so far, as one step too.
// Returns the number of rows pasted.
int pasteIntoRange(ClientDataSet& dataSet, const CellRange& range, const TextBlock& block,
                   ProgressSink* progress = nullptr);

// Deletes the range's rows; returns their number.
int deleteRows(ClientDataSet& dataSet, const CellRange& range);

} // namespace lirko
