#pragma once

#include "data/dataset/TextBlock.h"

namespace lirko {

// Cells on the system clipboard as tab-separated text (snapshot::tsvText).
//
// One cell goes as its plain editing text, what another program expects (NULL as nothing), and
// beside it in Lirko's own form, so that pasting it back gives the same value even when it
// holds a tab or a line end, and NULL stays apart from the empty text.
void copyCell(const TextCell& cell);
void copyRows(const TextBlock& block);
// The clipboard's cells: Lirko's own form when there, else its text read as tab-separated text;
// empty when the clipboard holds no text.
TextBlock pastedCells();

} // namespace lirko
