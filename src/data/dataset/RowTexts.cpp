/*
 * Reads cells of a dataset as shown and gives them out as lines of text or as a packet of values.
 * Both ways cut the requested range to the rows and fields that exist and take each value from
 * shownValue(), so an edit in progress appears in them alike. Text then goes through cellText(),
 * which picks the form of the cell, while a packet keeps the values themselves.
 */
#include "data/dataset/RowTexts.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"

#include <algorithm>

namespace lirko {

TextCell cellText(const FieldDef& def, const Value& value, CellForm form) {
    if (isNull(value))
        return std::nullopt;
    const auto* bytes = std::get_if<std::string>(&value);
    // Only a string value in a field that takes text has a carried form; numbers, dates and the
    // like get their editing text in either form.
    if (form == CellForm::Carried && bytes != nullptr && fieldTakesText(def.type))
        return carriedText(*bytes);
    return fieldEditText(def, value);
}

TextBlock rowTexts(const ClientDataSet& dataSet, int firstRecNo, int count, bool withHeader,
                   CellForm form) {
    // Record numbers count from 1 and range rows from 0. With 3 records, firstRecNo 3 and count 2,
    // last is cut from 4 to 3 and the range is row 2 alone.
    const int last = std::min(dataSet.recordCount(), firstRecNo + count - 1);
    return rangeTexts(dataSet, {std::max(1, firstRecNo) - 1, last - 1, 0, dataSet.fieldCount() - 1},
                      withHeader, form);
}

Value shownValue(const ClientDataSet& dataSet, int row, int column) {
    // The pending row is read through its fields, every other row from the store.
    if (dataSet.editing() && row + 1 == dataSet.recNo())
        return dataSet.field(column).value();
    return dataSet.rowAt(row).current.value(column, slotKind(dataSet.fieldDefs()[column].type));
}

TextBlock rangeTexts(const ClientDataSet& dataSet, const CellRange& range, bool withHeader,
                     CellForm form) {
    // Limits outside the dataset are cut, not refused. A range that meets no row gives an empty
    // block, or just the header line.
    const std::vector<FieldDef>& defs = dataSet.fieldDefs();
    const int firstColumn = std::max(0, range.firstColumn);
    const int lastColumn = std::min(static_cast<int>(defs.size()) - 1, range.lastColumn);
    TextBlock block;
    if (withHeader) {
        std::vector<TextCell>& header = block.emplace_back();
        for (int column = firstColumn; column <= lastColumn; ++column)
            header.emplace_back(defs[column].name);
    }
    const int lastRow = std::min(dataSet.recordCount() - 1, range.lastRow);
    for (int row = std::max(0, range.firstRow); row <= lastRow; ++row) {
        std::vector<TextCell>& cells = block.emplace_back();
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells.push_back(cellText(defs[column], shownValue(dataSet, row, column), form));
    }
    return block;
}

DataPacket rangePacket(const ClientDataSet& dataSet, const CellRange& range) {
    const std::vector<FieldDef>& defs = dataSet.fieldDefs();
    const int firstColumn = std::max(0, range.firstColumn);
    const int lastColumn = std::min(static_cast<int>(defs.size()) - 1, range.lastColumn);
    DataPacket packet;
    packet.lcid = dataSet.lcid();
    for (int column = firstColumn; column <= lastColumn; ++column)
        packet.fields.push_back(defs[static_cast<std::size_t>(column)]);
    // The writer counts columns from 0 within the packet, hence column - firstColumn below. Each
    // row sets all its columns, so no value of the row before can remain.
    RecordWriter writer(static_cast<int>(packet.fields.size()));
    const int lastRow = std::min(dataSet.recordCount() - 1, range.lastRow);
    for (int row = std::max(0, range.firstRow); row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            writer.setValue(column - firstColumn, shownValue(dataSet, row, column));
        // A null change marks the row as unchanged, whatever its state in the dataset.
        packet.rows.push_back(Row{writer.finish(), nullptr});
    }
    return packet;
}

} // namespace lirko
