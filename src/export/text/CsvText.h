#pragma once

#include "data/dataset/FieldType.h"
#include "export/text/RowsTextWriter.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The same text in pieces, for a writer that reports progress between them: the header line,
// then the rows at view positions [begin, end) (or places in the order read, without a view).
class CsvWriter final : public RowsTextWriter {
public:
    CsvWriter(const ClientDataSet& dataSet, const DataSetView* view);
    int rowCount() const override;
    void appendHeader(std::string& out) const override;
    void appendRows(int begin, int end, std::string& out) const override;

private:
    const ClientDataSet& dataSet_;
    const DataSetView* view_;
    std::vector<std::uint8_t> kinds_;
    std::vector<SlotKind> slotKinds_;
    std::vector<std::uint8_t> stored_; // StoredText: where a cell is written from its stored value
};
std::string csvText(const ClientDataSet& dataSet, const DataSetView* view = nullptr);

} // namespace lirko::snapshot
