#pragma once

#include "data/dataset/FieldDef.h"
#include "data/driver/CharacterSets.h"

#include <ibase.h>

namespace lirko::firebird {

// The BLOB subtype of text; other subtypes are binary.
inline constexpr short kBlobSubtypeText = 1;

// The field description of a result column: the alias as the name, the Firebird type mapped to
// a field type, the size in characters of its set for text, NOT NULL as required, expressions
// read-only. charSet is the set of a text column or text BLOB.
FieldDef describeColumn(const XSQLVAR& var, std::shared_ptr<const CharacterSet> charSet);

} // namespace lirko::firebird
