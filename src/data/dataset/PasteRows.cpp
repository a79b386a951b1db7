#include "data/dataset/PasteRows.h"

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"

#include <algorithm>
#include <optional>

namespace lirko {
namespace {

bool editing(const ClientDataSet& dataSet) {
    return dataSet.state() == DataSetState::dsEdit || dataSet.state() == DataSetState::dsInsert;
}

// The fields a first line names, when it is a header: every cell the name of a different field.
std::optional<std::vector<int>> namedColumns(const ClientDataSet& dataSet, const TextBlock& block) {
    if (block.size() < 2 || block.front().empty())
        return std::nullopt;
    std::vector<int> columns;
    for (const TextCell& cell : block.front()) {
        if (!cell)
            return std::nullopt;
        const auto& defs = dataSet.fieldDefs();
        const auto found = std::find_if(defs.begin(), defs.end(),
                                        [&cell](const FieldDef& def) { return def.name == *cell; });
        if (found == defs.end())
            return std::nullopt;
        const int column = static_cast<int>(found - defs.begin());
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            return std::nullopt;
        columns.push_back(column);
    }
    return columns;
}

std::vector<int> columnsFrom(const ClientDataSet& dataSet, int column, const TextBlock& block) {
    std::size_t width = 0;
    for (const auto& cells : block)
        width = std::max(width, cells.size());
    const int fields = dataSet.fieldCount();
    if (column < 0 || column + static_cast<int>(width) > fields) {
        throw EDatabaseError(QStringLiteral("The pasted rows have %1 columns, but from field '%2' "
                                            "on there are only %3")
                                 .arg(QString::number(width),
                                      dataSet.field(std::clamp(column, 0, fields - 1)).fieldName(),
                                      QString::number(fields - column)));
    }
    std::vector<int> columns(width);
    for (std::size_t i = 0; i < width; ++i)
        columns[i] = column + static_cast<int>(i);
    return columns;
}

bool isPlaceholder(const Field& field, const QString& text) {
    const FieldDef& def = field.def();
    return text == fieldDisplayText(def, Value{}) || text == fieldDisplayText(def, std::string());
}

// Whether the row already holds what the cell says, as its editing text or as the text that
// carries its bytes: then it is not set at all.
bool holds(const Field& field, const TextCell& cell) {
    if (!cell)
        return field.isNull();
    return !field.isNull() && (field.editText() == *cell ||
                               cellText(field.def(), field.value(), CellForm::Carried) == cell);
}

// No text stands for binary data: its placeholder leaves the value as it is.
bool keepsBinary(const Field& field, const TextCell& cell) {
    return cell && !fieldTakesText(field.dataType()) && isPlaceholder(field, *cell);
}

void setCell(Field& field, const TextCell& cell) {
    if (!cell)
        field.clear();
    else if (cell->isEmpty() && (isStringType(field.dataType()) || isBlobType(field.dataType())) &&
             fieldTakesText(field.dataType()))
        field.setValue(Value{std::string()}); // "" is the empty text, not NULL
    else
        field.setText(*cell);
}

// Makes row recNo the pending row: the row being edited already, a row put into edit, or a new
// row appended past the end.
void startRow(ClientDataSet& dataSet, int recNo) {
    if (editing(dataSet) && dataSet.recNo() == recNo)
        return;
    if (recNo <= dataSet.recordCount()) {
        dataSet.setRecNo(recNo);
        dataSet.edit();
    } else {
        dataSet.checkBrowseMode();
        dataSet.append();
    }
}

} // namespace

int pasteRows(ClientDataSet& dataSet, int recNo, int column, const TextBlock& block) {
    if (block.empty())
        return 0;
    std::size_t first = 0;
    std::vector<int> columns;
    if (auto named = namedColumns(dataSet, block)) {
        columns = std::move(*named);
        first = 1;
    } else {
        columns = columnsFrom(dataSet, column, block);
    }
    // A pending row elsewhere is completed first, as a move would complete it.
    if (editing(dataSet) && dataSet.recNo() != recNo)
        dataSet.checkBrowseMode();
    int pasted = 0;
    for (std::size_t line = first; line < block.size(); ++line) {
        startRow(dataSet, recNo + pasted);
        const bool newRow = dataSet.state() == DataSetState::dsInsert;
        try {
            const auto& cells = block[line];
            for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
                Field& field = dataSet.field(columns[i]);
                // A new row takes every cell, so that even a row of NULLs is added.
                if (!keepsBinary(field, cells[i]) && (newRow || !holds(field, cells[i])))
                    setCell(field, cells[i]);
            }
            dataSet.checkBrowseMode();
        } catch (...) {
            if (editing(dataSet))
                dataSet.cancel();
            throw;
        }
        ++pasted;
    }
    return pasted;
}

} // namespace lirko
