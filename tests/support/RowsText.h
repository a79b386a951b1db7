#pragma once

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"

#include <QByteArray>
#include <QString>
#include <string>

// Texts the tests compare: a UTF-8 literal as a QString, and a dataset's rows in one line;
// callers link lirko_dataset.
namespace lirko::test {

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// How binary data reads in rowsText: as the cell shows it ("(BLOB)") or as its bytes in hex.
enum class BinaryText { AsShown, Hex };

// Every row as "ID|NIMI|..." by the editing texts (the pending row as its fields hold it), NULL
// as <null> and the empty text as '', rows apart by " / ".
inline std::string rowsText(const ClientDataSet& set, BinaryText binary) {
    std::string text;
    for (int row = 0; row < set.recordCount(); ++row) {
        if (row > 0)
            text += " / ";
        for (int column = 0; column < set.fieldCount(); ++column) {
            if (column > 0)
                text += '|';
            const FieldDef& def = set.fieldDefs()[static_cast<std::size_t>(column)];
            const Value value = shownValue(set, row, column);
            if (isNull(value)) {
                text += "<null>";
            } else if (binary == BinaryText::Hex && def.type == FieldType::ftBlob) {
                text +=
                    QByteArray::fromStdString(std::get<std::string>(value)).toHex().toStdString();
            } else {
                const QString shown = fieldEditText(def, value);
                text += shown.isEmpty() ? std::string("''") : shown.toStdString();
            }
        }
    }
    return text;
}

} // namespace lirko::test
