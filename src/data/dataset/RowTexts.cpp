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
    if (form == CellForm::Carried && bytes != nullptr && fieldTakesText(def.type))
        return carriedText(*bytes);
    return fieldEditText(def, value);
}

TextBlock rowTexts(const ClientDataSet& dataSet, int firstRecNo, int count, bool withHeader,
                   CellForm form) {
    const std::vector<FieldDef>& defs = dataSet.fieldDefs();
    TextBlock block;
    if (withHeader) {
        std::vector<TextCell>& header = block.emplace_back();
        for (const FieldDef& def : defs)
            header.emplace_back(def.name);
    }
    const bool pending = dataSet.editing();
    const int last = std::min(dataSet.recordCount(), firstRecNo + count - 1);
    for (int recNo = std::max(1, firstRecNo); recNo <= last; ++recNo) {
        std::vector<TextCell>& cells = block.emplace_back();
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const int column = static_cast<int>(i);
            // The pending row is read through its fields, every other row from the store.
            const Value value =
                pending && recNo == dataSet.recNo()
                    ? dataSet.field(column).value()
                    : dataSet.rowAt(recNo - 1).current.value(column, slotKind(defs[i].type));
            cells.push_back(cellText(defs[i], value, form));
        }
    }
    return block;
}

} // namespace lirko
