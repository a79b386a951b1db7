/*
 * Looks for a text in the cells of a record, building a cell's display string only where a cheaper
 * look would not do. The constructor decides once per column how its cells are looked at, and
 * works out the answer in advance for columns shown by a fixed text. matches() then picks the
 * columns and cellMatches() follows the decision, falling back to builtMatches() for cells whose
 * bytes cannot settle it. The fields are kept by pointer, so they must outlive the matcher and
 * keep their types.
 */
#include "data/dataset/RowMatcher.h"

#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"

#include <algorithm>
#include <cstring>

namespace lirko {
namespace {

// The ASCII form of a text; empty when a character is not ASCII.
std::string asciiText(const QString& text) {
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // One such character gives up the whole ASCII form, so no column gets a byte search.
        if (c.unicode() >= 0x80)
            return {};
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    return ascii;
}

// Case ignored, an ASCII letter also matches the two characters beyond ASCII whose case folding
// is an ASCII letter: LONG S (U+017F, "s") and KELVIN SIGN (U+212A, "k"). Their UTF-8 forms
// begin with the bytes C5 and E2; a text holding either is looked at through its display string.
bool mayFoldIntoAscii(std::string_view text) {
    // A hit is only a hint: E2 also begins the en dash (E2 80 93), and such a text merely takes
    // the slower path.
    return std::memchr(text.data(), '\xC5', text.size()) != nullptr ||
           std::memchr(text.data(), '\xE2', text.size()) != nullptr;
}

} // namespace

RowMatcher::RowMatcher(const std::vector<FieldDef>& fields, const QString& text, int column,
                       Qt::CaseSensitivity cs)
    : fields_(&fields), text_(text), matcher_(text, cs), column_(column), cs_(cs),
      ascii_(asciiText(text)) {
    // Starts as the identity, so that bytesContain() can use the table when case counts too.
    for (int c = 0; c < 256; ++c)
        fold_[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    if (cs == Qt::CaseInsensitive) {
        for (int c = 'A'; c <= 'Z'; ++c)
            fold_[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'A' + 'a');
        // bytesContain() folds only the cell's bytes, so the searched text must be folded
        // beforehand.
        for (char& c : ascii_)
            c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
    }
    kinds_.reserve(fields.size());
    looks_.reserve(fields.size());
    byName_.reserve(fields.size());
    for (const FieldDef& field : fields) {
        kinds_.push_back(slotKind(field.type));
        signed char flags = 0;
        Look look = Look::Built;
        // A null value that still shows some text marks a column shown by its type's name.
        if (!fieldDisplayText(field, Value{}).isEmpty()) {
            look = Look::ByName;
            if (matcher_.indexIn(fieldDisplayText(field, Value{})) >= 0)
                flags |= 1;
            // The empty string stands for every non-null value here. If both texts match, flags is
            // 3.
            if (matcher_.indexIn(fieldDisplayText(field, Value{std::string()})) >= 0)
                flags |= 2;
        } else if (!ascii_.empty()) {
            const StoredText stored = storedTextOf(field);
            if (stored == StoredText::Bytes)
                look = Look::Bytes;
            else if (stored == StoredText::Ascii)
                look = Look::Ascii;
        }
        looks_.push_back(look);
        byName_.push_back(flags);
    }
}

bool RowMatcher::bytesContain(std::string_view text) const {
    const std::size_t n = ascii_.size();
    if (text.size() < n)
        return false;
    const auto* fold = fold_.data();
    const auto* needle = reinterpret_cast<const unsigned char*>(ascii_.data());
    const auto* hay = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char first = needle[0];
    // Cannot wrap, as shorter texts have returned already. With 5 bytes and n = 3, last is 2 and
    // the starts tried are 0, 1 and 2.
    const std::size_t last = text.size() - n;
    for (std::size_t i = 0; i <= last; ++i) {
        if (fold[hay[i]] != first)
            continue;
        std::size_t k = 1;
        while (k < n && fold[hay[i + k]] == needle[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool RowMatcher::builtMatches(const Record& record, int column) const {
    const auto at = static_cast<std::size_t>(column);
    return matcher_.indexIn(fieldDisplayText((*fields_)[at], record.value(column, kinds_[at]))) >=
           0;
}

bool RowMatcher::cellMatches(const Record& record, int column) const {
    const auto at = static_cast<std::size_t>(column);
    switch (looks_[at]) {
    case Look::ByName:
        return (byName_[at] & (record.isNull(column) ? 1 : 2)) != 0;
    case Look::Bytes: {
        if (record.isNull(column))
            return false;
        // A text that is UTF-8 shows as its bytes; one that is not shows its bytes escaped.
        const std::string_view bytes = record.bytesValue(column);
        // A KELVIN SIGN is stored as E2 84 AA, so a byte search for "k" would miss it.
        if (isRawText(bytes) || (cs_ == Qt::CaseInsensitive && mayFoldIntoAscii(bytes)))
            return builtMatches(record, column);
        return bytesContain(bytes);
    }
    case Look::Ascii: {
        if (record.isNull(column))
            return false;
        char buf[kStoredAsciiSize];
        const std::size_t length = formatStoredAscii((*fields_)[at], record, column, buf);
        // No ASCII text was written, so the display string decides.
        if (length == 0)
            return builtMatches(record, column);
        return bytesContain({buf, length});
    }
    case Look::Built:
        break;
    }
    return builtMatches(record, column);
}

bool RowMatcher::matches(const Record& record) const {
    // Comes before the check for an empty record, which therefore matches an empty text as well.
    if (text_.isEmpty())
        return true;
    if (!record)
        return false;
    if (column_ >= 0)
        return column_ < record.columnCount() && cellMatches(record, column_);
    // The smaller count keeps column valid for both the record and looks_.
    const int columns = std::min(record.columnCount(), static_cast<int>(kinds_.size()));
    for (int column = 0; column < columns; ++column) {
        if (cellMatches(record, column))
            return true;
    }
    return false;
}

} // namespace lirko
