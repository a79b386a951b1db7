#pragma once

#include "data/dataset/TextBlock.h"

namespace lirko {

class ClientDataSet;

// The editing texts of `count` rows from the 1-based `firstRecNo` on, in field order, NULL as no
// text; the pending row as its fields hold it now. With a header, a first line of the field
// names comes before them.
TextBlock rowTexts(const ClientDataSet& dataSet, int firstRecNo, int count, bool withHeader);

} // namespace lirko
