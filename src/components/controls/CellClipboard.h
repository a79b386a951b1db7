#pragma once

#include "data/dataset/TextBlock.h"

namespace lirko {

// Cells on the system clipboard as tab-separated text (snapshot::tsvText).
//
// Cells go twice: as their editing texts, what another program expects (NULL as nothing), and
// beside them in Lirko's own form, the cells that carry bytes that did not decode whole
// (CellForm::Carried), so that pasting them back gives the same values even when they hold a
// tab, a line end or such bytes, and NULL stays apart from the empty text.
void copyCell(const TextCell& shown, const TextCell& carried);
void copyRows(const TextBlock& shown, const TextBlock& carried);
// The clipboard's cells: Lirko's own form when there, else its text read as tab-separated text;
// empty when the clipboard holds no text.
TextBlock pastedCells();
// The progress window's title while a paste goes on: "Pasting rows…".
QString pastingRowsText();

} // namespace lirko
