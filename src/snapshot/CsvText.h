#pragma once

#include <string>

namespace lirko {
class ClientDataSet;
class DataSetView;
} // namespace lirko

namespace lirko::snapshot {

// The rows of a dataset as RFC 4180 text in UTF-8: a header line of the field names, then one
// line per row, each ended by CR LF. A field holding a comma, a double quote, CR or LF is quoted,
// its quotes doubled. Each value is written as the grid shows it (fieldDisplayText, converted
// from the 8-bit encoding), except that a memo is its whole text and binary data its bytes in
// base64.
//
// NULL and empty text stay apart: NULL is an empty field without quotes, an empty text is "".
// (A reader that does not tell them apart reads both as empty.)
//
// With a view, the rows the view shows in its order; otherwise all rows in the order read.
// Needs the dataset in browse state.
void appendCsv(const ClientDataSet& dataSet, const DataSetView* view, std::string& out);
std::string csvText(const ClientDataSet& dataSet, const DataSetView* view = nullptr);

} // namespace lirko::snapshot
