#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"

namespace lirko {

// Whether two values of a field are what its column would store alike, so that writing one over
// the other changes nothing: a CHAR's trailing blanks are its padding, a number is its value
// (1.50 and 1.5 of a NUMERIC are one value, held unscaled), binary data and texts are their
// bytes, and null is only null. Both values are in the form the cache holds
// (fieldValueAsStored).
bool storesSameValue(const FieldDef& def, const Value& a, const Value& b);

} // namespace lirko
