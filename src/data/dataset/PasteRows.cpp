#include "data/dataset/PasteRows.h"

#include "core/Exceptions.h"
#include "core/Progress.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"

#include <algorithm>
#include <optional>

namespace lirko {
namespace {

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
    if (field.isNull())
        return false;
    // The carried form differs from the editing text only by bytes as lone surrogates, and by a
    // backslash or control character that the editing text escapes: a cell without them that is
    // not the editing text is not the carried text either.
    const bool carries = std::any_of(cell->begin(), cell->end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0xDC00 && u <= 0xDFFF) || u == u'\\' || u < 0x20 || u == 0x7F;
    });
    // A text or a number reads back as the very value its editing text shows (a floating one's
    // is the shortest text that does): setting it is no change where the row holds it already,
    // so it need not be compared as text first.
    const FieldType type = field.dataType();
    if (!carries && (isStringType(type) || isNumericType(type)))
        return false;
    if (field.editText() == *cell)
        return true;
    return carries && cellText(field.def(), field.value(), CellForm::Carried) == cell;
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

} // namespace

void pasteCell(Field& field, const TextCell& cell, bool always) {
    if (!keepsBinary(field, cell) && (always || !holds(field, cell)))
        setCell(field, cell);
}

int pasteRows(ClientDataSet& dataSet, int recNo, int column, const TextBlock& block,
              ProgressSink* progress) {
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
    if (dataSet.editing() && dataSet.recNo() != recNo)
        dataSet.checkBrowseMode();
    // Line N goes to the Nth row shown from recNo on when the paste starts: the stored rows are
    // fixed before the first post, which may re-place a row in a sorted or filtered view.
    const std::size_t lines = block.size() - first;
    std::vector<int> targets;
    const int shown = dataSet.recordCount();
    for (std::size_t line = 0; line < lines; ++line) {
        const long long position = static_cast<long long>(recNo) - 1 + static_cast<long long>(line);
        if (position >= shown)
            break;
        targets.push_back(dataSet.view().sourceRow(static_cast<int>(position)));
    }
    if (progress)
        progress->setTotal(static_cast<std::int64_t>(block.size() - first));
    const ProgressScope scope(progress);
    // The controls hear of the paste once, at its end.
    const ControlsDisabled quiet(dataSet);
    // The whole paste reaches the journal as one write.
    const ChangeBatch batch(dataSet);
    int pasted = 0;
    for (std::size_t line = first; line < block.size(); ++line) {
        const auto index = line - first;
        if (index < targets.size()) {
            const int row = targets[index];
            if (!(dataSet.editing() && dataSet.storedRecNo() == row + 1)) {
                dataSet.setStoredRecNo(row + 1);
                dataSet.edit();
            }
        } else {
            dataSet.checkBrowseMode();
            dataSet.append();
        }
        const bool newRow = dataSet.state() == DataSetState::dsInsert;
        try {
            const auto& cells = block[line];
            for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
                // A new row takes every cell, so that even a row of NULLs is added.
                pasteCell(dataSet.field(columns[i]), cells[i], newRow);
            }
            dataSet.checkBrowseMode();
        } catch (...) {
            if (dataSet.editing())
                dataSet.cancel();
            throw;
        }
        ++pasted;
        // Cancel keeps the rows pasted so far, each a change of its own.
        if (progress && !progress->step(pasted))
            break;
    }
    return pasted;
}

} // namespace lirko
