/*
 * Writes a dataset's rows as CSV, either whole through appendCsv and csvText or in pieces through
 * CsvWriter. The constructor works out once per field how its cells are to be written, and
 * appendRows looks that up by column for each cell. Cells whose stored form is already the wanted
 * text take a short way without building a string; the others are built in a buffer. Both ways end
 * in appendField, which decides on quotes.
 */
#include "export/text/CsvText.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"
#include "snapshot/ValueText.h"

#include <QByteArray>
#include <string_view>

namespace lirko::snapshot {
namespace {

// One look per byte: find_first_of would search the four characters once for each byte.
bool needsQuotes(std::string_view text) {
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// Takes a value that is not NULL; appendRows skips NULL before it gets here. For a"b the loop
// writes a"" after the opening quote, then the rest b and the closing quote: "a""b".
void appendField(std::string_view text, std::string& out) {
    if (text.empty()) {
        out += "\"\""; // an empty text, apart from NULL
        return;
    }
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    // The runs between quotes whole, each quote doubled.
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos;
         quote = text.find('"')) {
        out.append(text.substr(0, quote + 1));
        out += '"';
        text.remove_prefix(quote + 1);
    }
    out += text;
    out += '"';
}

enum class CellKind : std::uint8_t { Shown, Memo, Binary };

// Binary is tested first: a binary field that is also a blob type would otherwise be written as a
// memo.
CellKind cellKind(const FieldDef& field) {
    if (!fieldTakesText(field.type) && slotKind(field.type) == SlotKind::Bytes)
        return CellKind::Binary;
    if (isBlobType(field.type))
        return CellKind::Memo;
    return CellKind::Shown;
}

} // namespace

// Keeps a reference to the dataset and the pointer to the view, so both must outlive the writer.
// The three lists are indexed by field position, so the fields must stay as they are while the
// writer is in use.
CsvWriter::CsvWriter(const ClientDataSet& dataSet, const DataSetView* view)
    : dataSet_(dataSet), view_(view) {
    for (const FieldDef& field : dataSet.fieldDefs()) {
        kinds_.push_back(static_cast<std::uint8_t>(cellKind(field)));
        slotKinds_.push_back(slotKind(field.type));
        // The stored form is asked for with the function that matches the slow way in appendRows:
        // edit text for a memo, display text for a shown field. Binary is always built, as its
        // base64 is not stored.
        const CellKind kind = cellKind(field);
        const StoredText stored = kind == CellKind::Memo    ? storedEditTextOf(field)
                                  : kind == CellKind::Shown ? storedTextOf(field)
                                                            : StoredText::Built;
        stored_.push_back(static_cast<std::uint8_t>(stored));
    }
}

int CsvWriter::rowCount() const {
    return view_ ? view_->count() : dataSet_.storedCount();
}

void CsvWriter::appendHeader(std::string& out) const {
    const std::vector<FieldDef>& fields = dataSet_.fieldDefs();
    std::string cell;
    for (std::size_t column = 0; column < fields.size(); ++column) {
        if (column > 0)
            out += ',';
        cell.clear();
        appendUtf8(fields[column].name, cell);
        appendField(cell, out);
    }
    out += "\r\n";
}

// The range is not checked here: begin and end must lie within 0 and rowCount(). Pieces written
// one after another join without a gap, as each row ends its own line.
void CsvWriter::appendRows(int begin, int end, std::string& out) const {
    // Locals, not members: the writes into out may alias any member, which would be read again
    // for every cell.
    const ClientDataSet& dataSet = dataSet_;
    const DataSetView* const view = view_;
    const std::vector<FieldDef>& fields = dataSet.fieldDefs();
    const std::vector<std::uint8_t> kinds = kinds_;
    const std::vector<SlotKind> slotKinds = slotKinds_;
    const std::vector<std::uint8_t> stored = stored_;
    std::string cell;
    char ascii[kStoredAsciiSize];
    for (int position = begin; position < end; ++position) {
        // A view position is first turned into the row's place in the dataset; without a view the
        // position is that place.
        const Record& record =
            dataSet.storedRow(view ? view->sourceRow(position) : position).current;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const int column = static_cast<int>(c);
            if (c > 0)
                out += ',';
            if (record.isNull(column))
                continue; // NULL: nothing between the commas
            // Where the shown text is the stored bytes, or ASCII written from the value, no string
            // is built.
            const auto from = static_cast<StoredText>(stored[c]);
            if (from == StoredText::Ascii) {
                // A length of 0 means that nothing was written to the buffer for use, and the cell
                // is built below instead.
                if (const std::size_t length =
                        formatStoredAscii(fields[c], record, column, ascii)) {
                    appendField({ascii, length}, out);
                    continue;
                }
            }
            if (from == StoredText::Bytes) {
                const std::string_view bytes = record.bytesValue(column);
                // Raw text is not copied as stored; it goes on to the display or edit text below.
                if (!isRawText(bytes)) {
                    appendField(bytes, out);
                    continue;
                }
            }
            cell.clear();
            switch (static_cast<CellKind>(kinds[c])) {
            case CellKind::Shown:
                appendUtf8(fieldDisplayText(fields[c], record.value(column, slotKinds[c])), cell);
                break;
            case CellKind::Memo:
                appendUtf8(fieldEditText(fields[c], record.value(column, slotKinds[c])), cell);
                break;
            case CellKind::Binary: {
                // fromRawData does not copy, which is enough here because the bytes are encoded at
                // once. Base64 has no character that needs quotes, so just an empty value gets
                // them, as "".
                const std::string_view bytes = record.bytesValue(column);
                const QByteArray base64 =
                    QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
                        .toBase64();
                cell.assign(base64.constData(), static_cast<std::size_t>(base64.size()));
                break;
            }
            }
            appendField(cell, out);
        }
        out += "\r\n";
    }
}

void appendCsv(const ClientDataSet& dataSet, const DataSetView* view, std::string& out) {
    const CsvWriter writer(dataSet, view);
    writer.appendHeader(out);
    // A dataset without rows still gives the header line.
    writer.appendRows(0, writer.rowCount(), out);
}

std::string csvText(const ClientDataSet& dataSet, const DataSetView* view) {
    std::string out;
    appendCsv(dataSet, view, out);
    return out;
}

} // namespace lirko::snapshot
