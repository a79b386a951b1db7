#pragma once

#include "data/dataset/FieldDef.h"

#include <ibase.h>

namespace lirko::firebird {

// The field description of a result column: the alias as the name, the Firebird type mapped to
// a field type, the size in characters for text, NOT NULL as required, expressions read-only.
FieldDef describeColumn(const XSQLVAR& var);

} // namespace lirko::firebird
