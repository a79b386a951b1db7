#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"

#include <QString>

namespace lirko {

class ClientDataSet;

// The characters of a number's display text, worked out from the value without making the text
// where it can (integers and scaled numbers); 0 for NULL and for a field that holds no numbers.
int numberTextLength(const FieldDef& def, const Value& value);

// The longest display text of a number field among all rows in memory (shown or not, the
// pending row as its field holds it): its characters and that one text; 0 and no text for a field
// that holds no numbers or only NULLs.
struct LongestNumber {
    int length = 0;
    QString text;
};
LongestNumber longestNumberText(const ClientDataSet& dataSet, int column);

} // namespace lirko
