/*
 * Writes a dataset's rows as a JSON array, in pieces through JsonWriter or whole through jsonText.
 * The constructor prepares each member's name and sorts its field into a kind; appendRows then
 * picks the spelling of each value by that kind. The pieces make valid JSON only in order: header,
 * rows from position 0 on without gaps, footer. The comma between objects and the closing
 * bracket's line depend on the position and the row count, not on state kept between calls.
 */
#include "export/text/JsonText.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "snapshot/ValueText.h"

#include <QByteArray>
#include <string_view>

namespace lirko::snapshot {
namespace {

enum class JsonKind : std::uint8_t { Number, Boolean, Text, Memo, Binary, Date, Timestamp };

// The order of the tests matters. Binary comes before memo, so that a binary blob is not taken for
// text, and boolean and timestamp come before the switch, which sees just the slot and has no case
// for them.
JsonKind jsonKind(const FieldDef& field) {
    if (!fieldTakesText(field.type) && slotKind(field.type) == SlotKind::Bytes)
        return JsonKind::Binary;
    if (isBlobType(field.type))
        return JsonKind::Memo;
    if (field.type == FieldType::ftBoolean)
        return JsonKind::Boolean;
    if (field.type == FieldType::ftTimeStamp)
        return JsonKind::Timestamp;
    switch (slotKind(field.type)) {
    case SlotKind::Int:
    case SlotKind::Double:
        return JsonKind::Number;
    case SlotKind::DateTime:
        return JsonKind::Date;
    default:
        return JsonKind::Text;
    }
}

// Expects UTF-8: bytes from 0x80 up go through unchanged.
void appendString(std::string_view text, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Plain char may be signed, and a UTF-8 byte would then be negative and pass for a control
        // character below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Whether the text is a number as JSON spells it.
bool isJsonNumber(std::string_view text) {
    // Walks the text once by the grammar: sign, whole part, fraction, exponent. It is a number if
    // the walk ends exactly at the end of the text.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    // A leading zero stands alone: for 007 the walk stops after the first 0, and the length test
    // at the end refuses it.
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size() && !text.empty();
}

} // namespace

// The dataset and the view are referred to, not copied, and must outlive the writer. All three
// lists are indexed by field position.
JsonWriter::JsonWriter(const ClientDataSet& dataSet, const DataSetView* view)
    : dataSet_(dataSet), view_(view) {
    for (const FieldDef& field : dataSet.fieldDefs()) {
        std::string name;
        appendUtf8(field.name, name);
        // Escaped and quoted once here, so that appendRows can copy the name as it is for each
        // row.
        std::string member;
        appendString(name, member);
        member += ':';
        names_.push_back(std::move(member));
        kinds_.push_back(static_cast<std::uint8_t>(jsonKind(field)));
        slotKinds_.push_back(slotKind(field.type));
    }
}

int JsonWriter::rowCount() const {
    return view_ ? view_->count() : dataSet_.storedCount();
}

void JsonWriter::appendHeader(std::string& out) const {
    out += '[';
}

void JsonWriter::appendRows(int begin, int end, std::string& out) const {
    // Locals, not members: the writes into out may alias any member (CsvWriter::appendRows).
    const ClientDataSet& dataSet = dataSet_;
    const DataSetView* const view = view_;
    const std::vector<FieldDef>& fields = dataSet.fieldDefs();
    const std::vector<std::string> names = names_;
    const std::vector<std::uint8_t> kinds = kinds_;
    const std::vector<SlotKind> slotKinds = slotKinds_;
    std::string cell;
    for (int position = begin; position < end; ++position) {
        const Record& record =
            dataSet.storedRow(view ? view->sourceRow(position) : position).current;
        // The comma goes before an object and depends on the position in the whole output, not on
        // begin. With pieces [0, 2) and [2, 3), the second starts with a comma and joins the
        // first.
        out += position == 0 ? "\n{" : ",\n{";
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const int column = static_cast<int>(c);
            if (c > 0)
                out += ',';
            out += names[c];
            // The member is written even for NULL, so all objects have the same members.
            if (record.isNull(column)) {
                out += "null";
                continue;
            }
            const Value value = record.value(column, slotKinds[c]);
            cell.clear();
            switch (static_cast<JsonKind>(kinds[c])) {
            case JsonKind::Number:
                appendUtf8(fieldDisplayText(fields[c], value), cell);
                // Display text may hold what JSON does not take as a number. In 1,234 the check
                // stops at the comma, so the value is written as the string "1,234".
                if (isJsonNumber(cell))
                    out += cell;
                else
                    appendString(cell, out);
                break;
            case JsonKind::Boolean:
                out += std::get<std::int64_t>(value) != 0 ? "true" : "false";
                break;
            case JsonKind::Text:
            case JsonKind::Date:
                appendUtf8(fieldDisplayText(fields[c], value), cell);
                appendString(cell, out);
                break;
            case JsonKind::Timestamp: {
                appendUtf8(fieldDisplayText(fields[c], value), cell);
                // ISO 8601 puts a T between date and time. "2000-02-01 08:05:09" becomes
                // "2000-02-01T08:05:09"; a text without a blank has no time part, so "2000-02-01"
                // gets midnight added.
                const std::size_t blank = cell.find(' ');
                if (blank == std::string::npos)
                    cell += "T00:00:00";
                else
                    cell[blank] = 'T';
                appendString(cell, out);
                break;
            }
            case JsonKind::Memo:
                appendUtf8(fieldEditText(fields[c], value), cell);
                appendString(cell, out);
                break;
            case JsonKind::Binary: {
                // Taken from the record's bytes directly, with no text conversion between;
                // fromRawData does not copy them, and they are encoded at once.
                const std::string_view bytes = record.bytesValue(column);
                const QByteArray base64 =
                    QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
                        .toBase64();
                appendString(
                    std::string_view(base64.constData(), static_cast<std::size_t>(base64.size())),
                    out);
                break;
            }
            }
        }
        out += '}';
    }
}

void JsonWriter::appendFooter(std::string& out) const {
    // Without rows the header's bracket is closed on the same line, giving []. The count is asked
    // again here, so it must still be the one the rows were written with.
    out += rowCount() > 0 ? "\n]\n" : "]\n";
}

std::string jsonText(const ClientDataSet& dataSet, const DataSetView* view) {
    const JsonWriter writer(dataSet, view);
    std::string out;
    writer.appendHeader(out);
    writer.appendRows(0, writer.rowCount(), out);
    writer.appendFooter(out);
    return out;
}

} // namespace lirko::snapshot
