#pragma once

#include "export/text/SqlText.h"

namespace lirko {

class ClientDataSet;
class DataSetProvider;

// The table that statements copied from the cached rows address: the one an apply of them would
// write, named and quoted as the apply names it, with the key it finds rows by.
snapshot::SqlTable applyTableOf(const DataSetProvider& provider, const ClientDataSet& dataSet);

} // namespace lirko
