#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"

#include <QString>
#include <QStringMatcher>
#include <vector>

namespace lirko {

// Whether a row's display text (what the grid shows) contains a text, in every column or in one.
// Filter and search share it so that both find exactly what the user sees.
class RowMatcher {
public:
    // column -1 looks in every column. An empty text matches every row.
    RowMatcher(const std::vector<FieldDef>& fields, const QString& text, int column = -1,
               Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    bool matchesAll() const { return text_.isEmpty(); }
    bool matches(const Record& record) const;

private:
    bool cellMatches(const Record& record, int column) const;

    const std::vector<FieldDef>* fields_;
    QString text_;
    QStringMatcher matcher_;
    int column_;
    std::vector<SlotKind> kinds_;
    // Per column shown by its type's name ("(MEMO)"): whether the null and the non-null text
    // match. Such a text does not depend on the value, whose bytes need not be read.
    std::vector<signed char> byName_; // -1: shown by value; else bit 0 null, bit 1 non-null
};

} // namespace lirko
