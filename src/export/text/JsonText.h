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

// The rows of a dataset as JSON in UTF-8: an array with one object per row on a line of its own,
// its members named by the fields in field order. NULL is null; a number is a JSON number with
// the text the grid shows (a float that has no such number, such as infinity, is that text as a
// string); a boolean is true or false; a date, a time and a timestamp are ISO 8601 strings
// ("2000-02-01T08:05:09"); a text and a memo are their whole text; binary data is a string of
// its bytes in base64. With a view, the rows the view shows in its order; otherwise all rows in
// the order read. Needs the dataset in browse state.
class JsonWriter final : public RowsTextWriter {
public:
    JsonWriter(const ClientDataSet& dataSet, const DataSetView* view);
    int rowCount() const override;
    void appendHeader(std::string& out) const override;
    void appendRows(int begin, int end, std::string& out) const override;
    void appendFooter(std::string& out) const override;

private:
    const ClientDataSet& dataSet_;
    const DataSetView* view_;
    std::vector<std::string> names_; // each member's name, quoted, with its colon
    std::vector<std::uint8_t> kinds_;
    std::vector<SlotKind> slotKinds_;
};

std::string jsonText(const ClientDataSet& dataSet, const DataSetView* view = nullptr);

} // namespace lirko::snapshot
