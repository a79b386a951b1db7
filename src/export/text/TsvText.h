#pragma once

#include "data/dataset/TextBlock.h"

#include <QString>

namespace lirko::snapshot {

// Rows as tab-separated text, the form spreadsheets copy and paste: cells apart by a tab, each
// row ended by LF. A cell holding a tab, LF, CR or a double quote is put in double quotes, its
// quotes doubled. NULL is an empty cell; the empty text is "" (two quotes), so the two stay apart.
QString tsvText(const TextBlock& block);

// The rows of a tab-separated text, read by the same rules: rows end with LF, CR LF or CR, and a
// line end at the very end is not a row of its own. Only a cell that starts with a double quote
// is quoted; text after its closing quote is kept as it stands, and a quote that is never closed
// runs to the end. An empty cell is NULL, "" the empty text. An empty text is one NULL cell.
TextBlock parseTsv(const QString& text);

} // namespace lirko::snapshot
