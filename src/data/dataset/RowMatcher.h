#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"

#include <QString>
#include <QStringMatcher>
#include <array>
#include <string>
#include <string_view>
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
    // How a column's cells are looked at: by the display string, by the stored bytes or the
    // ASCII text written from the value (where they are the display text, StoredText), or once
    // for all by the type's name.
    enum class Look : std::uint8_t { Built, Bytes, Ascii, ByName };

    bool cellMatches(const Record& record, int column) const;
    bool builtMatches(const Record& record, int column) const;
    bool bytesContain(std::string_view text) const;

    const std::vector<FieldDef>* fields_;
    QString text_;
    QStringMatcher matcher_;
    int column_;
    Qt::CaseSensitivity cs_;
    std::vector<SlotKind> kinds_;
    std::vector<Look> looks_;
    // Per column shown by its type's name ("(MEMO)"): whether the null and the non-null text
    // match. Such a text does not depend on the value, whose bytes need not be read.
    std::vector<signed char> byName_; // bit 0 null, bit 1 non-null
    // The text in ASCII, folded to lower case when case is ignored; empty when the text is not
    // ASCII, and then every cell is looked at through its display string.
    std::string ascii_;
    std::array<unsigned char, 256> fold_{};
};

} // namespace lirko
