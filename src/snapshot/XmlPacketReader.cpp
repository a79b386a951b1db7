/*
 * Pulls tokens from QXmlStreamReader and builds a DataPacket in one forward pass: root attributes,
 * fields, rows, then the optional deleted rows. The field list must come first, because it fixes
 * the codec of each column and the size of the record writer that every later cell goes through.
 * Structure is read with nextSignificant, which skips blanks and comments, while cell content is
 * read with next, where each token counts. Any fault ends the read with an EDBClient that gives
 * line and column, and a set stop flag ends it with PacketReadStopped; neither returns a partial
 * packet.
 */
#include "snapshot/XmlPacketReader.h"

#include "core/Exceptions.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"
#include "snapshot/PacketReadStopped.h"
#include "snapshot/ValueText.h"
#include "snapshot/XmlPacketNames.h"

#include <QSet>
#include <QXmlStreamReader>
#include <optional>
#include <unordered_set>

namespace lirko::snapshot {
namespace {

using namespace xmlnames;
using Token = QXmlStreamReader::TokenType;

constexpr char kUnexpectedText[] = "unexpected text";

// The digits of the largest 64-bit integer, less one: what a NUMERIC column can have after its
// point.
constexpr int kMaxScale = 18;

// Holds the state of one read and is good for one only: read() moves the packet out, and the
// names, sequences and row count gathered on the way are not reset.
class XmlPacketReader {
public:
    XmlPacketReader(const QByteArray& content, const std::atomic<bool>* stop, ValueChecks checks)
        : xml_(content), stop_(stop), checks_(checks) {}
    XmlPacketReader(QIODevice& device, const std::atomic<bool>* stop, ValueChecks checks)
        : xml_(&device), stop_(stop), checks_(checks) {}

    DataPacket read() {
        expectStart(kRoot, QStringLiteral("the file is not a Lirko data packet"));
        readRootAttributes();
        expectStart(kFields, {});
        readFields();
        expectStart(kRows, {});
        // The loop ends at the first token that is not a start tag, normally the end of the rows
        // element, so that tag is already consumed when the next token is fetched below.
        while (nextSignificant() == Token::StartElement) {
            stopWhenAsked();
            requireName(kRow);
            ++rowNumber_;
            packet_.rows.push_back(readRow(false));
        }
        Token token = nextSignificant();
        if (token == Token::StartElement && xml_.name() == kDeleted) {
            // Deleted rows are counted from 1 again, and the changed wording tells "deleted row 2"
            // from "row 2" in an error.
            rowNumber_ = 0;
            rowPart_ = QStringLiteral("deleted row %1");
            while (nextSignificant() == Token::StartElement) {
                requireName(kRow);
                ++rowNumber_;
                packet_.deleted.push_back(readRow(true));
            }
            token = nextSignificant();
        }
        // At this point only the root's end tag may follow, with or without a deleted section
        // before it.
        if (token != Token::EndElement)
            unexpected();
        if (nextSignificant() != Token::EndDocument)
            unexpected();
        // A member is not moved implicitly on return; without the move the whole packet would be
        // copied.
        return std::move(packet_);
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw EDBClient(QStringLiteral("Invalid data packet at line %1, column %2: %3")
                            .arg(xml_.lineNumber())
                            .arg(xml_.columnNumber() + 1) // counted from 1, as editors do
                            .arg(what));
    }
    [[noreturn]] void invalidAttribute(const QString& name, QStringView text) const {
        fail(QStringLiteral("attribute \"%1\" has the invalid value \"%2\"").arg(name, text));
    }

    // A wide packet stops within its fields or a row's cells too, not only between rows.
    void stopWhenAsked() const {
        // Relaxed order is enough, as no other data is read on the strength of the flag. A null
        // pointer means the read cannot be stopped.
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed))
            throw PacketReadStopped{};
    }

    // Reports the token the reader stands on, so it must be called before another one is fetched.
    // Each case ends in fail, which throws, so none falls through.
    [[noreturn]] void unexpected() const {
        switch (xml_.tokenType()) {
        case Token::StartElement:
            fail(QStringLiteral("unexpected element <%1>").arg(xml_.name()));
        case Token::EndElement:
            fail(QStringLiteral("unexpected end of element <%1>").arg(xml_.name()));
        case Token::Characters:
            fail(QLatin1String(kUnexpectedText));
        default:
            fail(QStringLiteral("unexpected content"));
        }
    }

    Token next() {
        const Token token = xml_.readNext();
        // Checked after every token, so callers never see an invalid one and malformed XML is
        // reported where the parser met it.
        if (xml_.hasError())
            fail(xml_.errorString());
        return token;
    }

    // The next token that carries structure: blank text, comments and the XML declaration
    // between elements are passed over.
    Token nextSignificant() {
        for (;;) {
            const Token token = next();
            switch (token) {
            case Token::StartDocument:
            case Token::Comment:
            case Token::ProcessingInstruction:
                continue;
            case Token::Characters:
                // Indentation between elements arrives as text and is skipped; any other text here
                // belongs to no value and is refused.
                if (xml_.isWhitespace())
                    continue;
                fail(QLatin1String(kUnexpectedText));
            case Token::DTD:
                fail(QStringLiteral("a document type declaration is not allowed"));
            case Token::EntityReference:
                fail(QStringLiteral("unknown entity reference"));
            default:
                return token;
            }
        }
    }

    void requireName(const QString& name) {
        if (xml_.name() != name)
            fail(QStringLiteral("unexpected element <%1>, expected <%2>").arg(xml_.name(), name));
    }

    // A non-empty context marks the root element: a wrong name there means another kind of file
    // and is explained as such, with both names. For inner elements the context is empty and the
    // plain messages are used.
    void expectStart(const QString& name, const QString& context) {
        if (nextSignificant() != Token::StartElement) {
            if (!context.isEmpty() && xml_.tokenType() == Token::EndDocument)
                fail(context);
            if (xml_.tokenType() == Token::EndElement)
                fail(QStringLiteral("element <%1> is missing").arg(name));
            unexpected();
        }
        if (xml_.name() != name) {
            if (!context.isEmpty())
                fail(QStringLiteral("%1 (root element <%2>, expected <%3>)")
                         .arg(context, xml_.name(), name));
            // The names are already known to differ, so this call always throws.
            requireName(name);
        }
    }

    QStringView requiredAttribute(const QXmlStreamAttributes& attributes, const QString& name) {
        if (!attributes.hasAttribute(name))
            fail(QStringLiteral("attribute \"%1\" of <%2> is missing").arg(name, xml_.name()));
        return attributes.value(name);
    }

    // Returns the number only if the whole text parses and lies within min and max, both included.
    // That range is what makes the callers' narrowing casts lossless. It overwrites raw_, so it
    // must not be called while a cell's text is held there.
    std::int64_t integerAttribute(QStringView text, const QString& name, std::int64_t min,
                                  std::int64_t max) {
        raw_.clear();
        std::optional<std::int64_t> value;
        if (appendAscii(text, raw_))
            value = parseInt(raw_);
        if (!value || *value < min || *value > max)
            invalidAttribute(name, text);
        return *value;
    }

    bool booleanAttribute(const QXmlStreamAttributes& attributes, const QString& name) {
        const QStringView text = requiredAttribute(attributes, name);
        if (text == kTrue)
            return true;
        // Only the exact words "true" and "false" pass; "1" or "True" is an invalid value.
        if (text != kFalse)
            invalidAttribute(name, text);
        return false;
    }

    void readRootAttributes() {
        const QXmlStreamAttributes attributes = xml_.attributes();
        // The lower and upper limits are told apart: version "0" fails here as an invalid
        // attribute, while "2" passes the range and gets the message about a newer format below.
        const auto version =
            integerAttribute(requiredAttribute(attributes, kVersion), kVersion, 1, INT32_MAX);
        if (version > kXmlPacketVersion)
            fail(QStringLiteral("the packet has format version %1, which is newer than the "
                                "version %2 this program reads")
                     .arg(version)
                     .arg(kXmlPacketVersion));
        if (attributes.hasAttribute(kLcid))
            packet_.lcid = static_cast<int>(
                integerAttribute(attributes.value(kLcid), kLcid, INT32_MIN, INT32_MAX));
        if (attributes.hasAttribute(kStatement))
            packet_.statement = attributes.value(kStatement).toString();
    }

    void readFields() {
        while (nextSignificant() == Token::StartElement) {
            // Tested before the first field and then after every 1024, which keeps the cost of the
            // atomic load small.
            if (packet_.fields.size() % 1024 == 0)
                stopWhenAsked();
            requireName(kField);
            const QXmlStreamAttributes attributes = xml_.attributes();
            FieldDef field;
            field.name = requiredAttribute(attributes, kName).toString();
            if (field.name.isEmpty())
                fail(QLatin1String(kEmptyFieldNameText));
            // One look-up per field: a packet may have hundreds of thousands of them.
            QString folded = field.name.toCaseFolded();
            // Names are compared case folded, so "Name" and "NAME" count as the same field.
            if (foldedNames_.contains(folded))
                fail(QStringLiteral("field \"%1\" is defined twice").arg(field.name));
            foldedNames_.insert(std::move(folded));
            const QStringView type = requiredAttribute(attributes, kType);
            field.type = fieldTypeFromIdentifier(type);
            // The unknown type is also a legal type with an identifier of its own. It is an error
            // only when the text is something else, that is, when the look-up failed.
            if (field.type == FieldType::ftUnknown && type != fieldTypeIdentifier(field.type))
                fail(QStringLiteral("field \"%1\" has the unknown type \"%2\"")
                         .arg(field.name, type));
            field.size = static_cast<int>(
                integerAttribute(requiredAttribute(attributes, kSize), kSize, 0, INT32_MAX));
            field.precision = static_cast<int>(integerAttribute(
                requiredAttribute(attributes, kPrecision), kPrecision, 0, INT32_MAX));
            field.scale = static_cast<int>(
                integerAttribute(requiredAttribute(attributes, kScale), kScale, 0, INT32_MAX));
            // A scaled number is a 64-bit integer: more digits after the point than it has
            // describe no column, and would make each shown value that many digits long.
            if (checks_ == ValueChecks::AsTyped && isScaledType(field.type) &&
                field.scale > kMaxScale)
                fail(QStringLiteral("field \"%1\" has %2 digits after the point, more than the "
                                    "%3 a number holds")
                         .arg(field.name)
                         .arg(field.scale)
                         .arg(kMaxScale));
            field.required = booleanAttribute(attributes, kRequired);
            field.readOnly = booleanAttribute(attributes, kReadOnly);
            // A field element must be empty apart from blanks and comments; its end tag is
            // consumed here so that the loop sees the next field.
            if (nextSignificant() != Token::EndElement)
                unexpected();
            packet_.fields.push_back(std::move(field));
            // Kept in step with the fields: codecs_[i] belongs to packet_.fields[i], and its size
            // serves as the column count from here on.
            codecs_.push_back(valueCodec(packet_.fields.back()));
        }
        // The writer needs the final column count, so it can be made only once all fields are
        // read.
        writer_.emplace(static_cast<int>(packet_.fields.size()));
        writer_->setFieldNames(fieldNames(packet_.fields));
    }

    // Called with the reader on the row's start tag and returns with its end tag consumed. A plain
    // row has no attributes and gets no change record; a row with attributes must pass readChange.
    Row readRow(bool deleted) {
        Row row;
        const QXmlStreamAttributes attributes = xml_.attributes();
        // The order of these branches guarantees that a deleted row has a change record, which the
        // assignment to its original values below relies on.
        if (!attributes.isEmpty())
            row.change = readChange(attributes, deleted);
        else if (deleted)
            fail(QStringLiteral("a deleted row has no sequence"));

        Record values = readCells();
        // The cells of a deleted row are its old values; it has no current ones.
        if (deleted)
            row.change->original = std::move(values);
        else
            row.current = std::move(values);

        Token token = nextSignificant();
        // Old values are accepted only for a live row that carries a change record. Elsewhere the
        // element is left to the end tag check below, which refuses it.
        if (token == Token::StartElement && xml_.name() == kOld && row.change && !deleted) {
            // While the old values are read, errors say "the old values of row 5" instead of "row
            // 5". The wording is not restored on an exception, which does no harm because that
            // ends the read.
            const QString part =
                std::exchange(rowPart_, QStringLiteral("the old values of row %1"));
            row.change->original = readCells();
            rowPart_ = part;
            if (nextSignificant() != Token::EndElement)
                unexpected();
            token = nextSignificant();
        }
        if (token != Token::EndElement) {
            // readCells takes exactly one cell per field, so a surplus cell shows up only here:
            // with three fields, a fourth value gets this message.
            if (token == Token::StartElement && (xml_.name() == kValue || xml_.name() == kNull))
                fail(QStringLiteral("the row has more values than the packet has fields (%1)")
                         .arg(codecs_.size()));
            unexpected();
        }
        if (row.change && row.change->status == RowStatus::Modified && !row.change->original)
            fail(QStringLiteral("a modified row has no old values"));
        return row;
    }

    // The accepted kinds depend on the section: "deleted" only among the deleted rows, the other
    // three only among the live ones. A mismatch is reported as an invalid attribute value.
    std::unique_ptr<RowChange> readChange(const QXmlStreamAttributes& attributes, bool deleted) {
        auto change = std::make_unique<RowChange>();
        const QStringView kind = requiredAttribute(attributes, kChange);
        if (deleted && kind == kDeletedChange)
            change->status = RowStatus::Deleted;
        else if (!deleted && kind == kModified)
            change->status = RowStatus::Modified;
        else if (!deleted && kind == kInserted)
            change->status = RowStatus::Inserted;
        else if (!deleted && kind == kUnchanged)
            change->status = RowStatus::Unchanged;
        else
            invalidAttribute(kChange, kind);
        // The range from 0 up makes the cast to unsigned exact.
        change->sequence = static_cast<std::uint64_t>(
            integerAttribute(requiredAttribute(attributes, kSequence), kSequence, 0, INT64_MAX));
        // The sequence orders the change log: two entries in one place have no order.
        if (change->status != RowStatus::Unchanged && !sequences_.insert(change->sequence).second)
            fail(QStringLiteral("the change sequence %1 is used twice").arg(change->sequence));
        if (attributes.hasAttribute(kAssigned)) {
            const QStringView marks = attributes.value(kAssigned);
            // One mark per field in field order: with three fields, "101" marks the first and
            // third as assigned. Without the attribute the list stays empty.
            if (static_cast<std::size_t>(marks.size()) != codecs_.size())
                fail(QStringLiteral("attribute \"%1\" must have one mark per field (%2)")
                         .arg(kAssigned)
                         .arg(codecs_.size()));
            change->assigned.reserve(codecs_.size());
            for (QChar mark : marks) {
                if (mark != QLatin1Char('0') && mark != QLatin1Char('1'))
                    fail(QStringLiteral("attribute \"%1\" may hold only 0 and 1").arg(kAssigned));
                change->assigned.push_back(mark == QLatin1Char('1'));
            }
        }
        return change;
    }

    // Reads one cell per field by position, since cells carry no field name. It serves current,
    // old and deleted values alike through the one writer, so a record must be finished before the
    // next is begun.
    Record readCells() {
        const int columns = static_cast<int>(codecs_.size());
        for (int i = 0; i < columns; ++i) {
            // First true at the 1024th cell, so narrower rows rely on the test made between rows.
            if (i % 1024 == 1023)
                stopWhenAsked();
            // An end tag here means the row is too short: with three fields and two cells, i is 2
            // and the message gives 2 values for 3 fields.
            if (nextSignificant() != Token::StartElement) {
                if (xml_.tokenType() == Token::EndElement)
                    fail(QStringLiteral("the row has %1 values, the packet has %2 fields")
                             .arg(i)
                             .arg(columns));
                unexpected();
            }
            if (xml_.name() == kNull) {
                // Uses next, not nextSignificant, so even a blank or a comment inside a null cell
                // is refused.
                if (next() != Token::EndElement)
                    fail(QStringLiteral("a null value cannot have content"));
                writer_->setNull(i);
            } else if (xml_.name() == kValue) {
                readValue(i);
            } else {
                unexpected();
            }
        }
        return writer_->finish();
    }

    // Gathers the whole text of the cell in raw_ first, then decodes or parses it by the column's
    // codec. It returns with the cell's end tag consumed, where readCells expects to go on.
    void readValue(int column) {
        const ValueCodec codec = codecs_[static_cast<std::size_t>(column)];
        bool base64 = codec == ValueCodec::Binary;
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (!attributes.isEmpty()) {
            // The one attribute allowed is the base64 mark on a text column. Binary columns are
            // base64 without being marked, and the mark on them is refused.
            if (codec != ValueCodec::Text || attributes.size() != 1 ||
                attributes.value(kEncoding) != kBase64)
                fail(QStringLiteral("unexpected attributes on a value of field \"%1\"")
                         .arg(fieldName(column)));
            base64 = true;
        }
        const bool utf8 = codec == ValueCodec::Text && !base64;
        // Text can arrive in several pieces, for instance around a comment, so the pieces are
        // appended: "ab", a comment and "c" give "abc".
        raw_.clear();
        for (;;) {
            const Token token = next();
            if (token == Token::EndElement)
                break;
            if (token == Token::Characters) {
                if (utf8) {
                    appendUtf8(xml_.text(), raw_);
                    // A text far beyond its field's size is refused before the rest of it is
                    // read: no character takes more than 4 bytes.
                    if (const int size = packet_.fields[static_cast<std::size_t>(column)].size;
                        checks_ == ValueChecks::AsTyped && size > 0 &&
                        raw_.size() / 4 > static_cast<std::size_t>(size))
                        fits([&](const FieldDef& def) { checkTextFits(def, raw_); }, column);
                } else if (!appendAscii(xml_.text(), raw_))
                    invalidValue(column);
            } else if (token != Token::Comment && token != Token::ProcessingInstruction) {
                fail(QStringLiteral("a value of field \"%1\" cannot hold markup")
                         .arg(fieldName(column)));
            }
        }
        if (base64) {
            // fromRawData does not copy, so raw_ must stay unchanged until the decoding is done.
            // The abort option turns a stray character into an error instead of skipping it.
            const auto decoded = QByteArray::fromBase64Encoding(
                QByteArray::fromRawData(raw_.data(), static_cast<qsizetype>(raw_.size())),
                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                invalidValue(column);
            const std::string_view bytes(decoded.decoded.constData(),
                                         static_cast<std::size_t>(decoded.decoded.size()));
            // The size applies to the decoded text, not to its longer base64 form.
            if (codec == ValueCodec::Text)
                fits([&](const FieldDef& def) { checkTextFits(def, bytes); }, column);
            writer_->setBytes(column, bytes);
            return;
        }
        // A successful case returns from inside the switch; a failed parse breaks out and reaches
        // invalidValue at the end.
        switch (codec) {
        case ValueCodec::Int:
            if (const auto value = parseInt(raw_)) {
                fits([&](const FieldDef& def) { checkIntegerFits(def, *value); }, column);
                return writer_->setInt(column, *value);
            }
            break;
        case ValueCodec::Double:
            if (const auto value = parseDouble(raw_))
                return writer_->setDouble(column, *value);
            break;
        case ValueCodec::Single:
            if (const auto value = parseSingle(raw_))
                return writer_->setDouble(column, *value);
            break;
        case ValueCodec::DateTime:
            if (const auto value = parseDateTime(raw_)) {
                fits([&](const FieldDef& def) { checkValueFits(def, *value); }, column);
                return writer_->setDateTime(column, *value);
            }
            break;
        case ValueCodec::Text:
            fits([&](const FieldDef& def) { checkTextFits(def, raw_); }, column);
            // An empty value element on a text column gives an empty text, which stays distinct
            // from null.
            return writer_->setBytes(column, raw_);
        case ValueCodec::Binary:
            return writer_->setBytes(column, raw_);
        }
        invalidValue(column);
    }

    // A value the field's type parses but that does not fit the field, refused as a typed value
    // is: the row and the field are named.
    template <typename Check> void fits(const Check& check, int column) {
        if (checks_ == ValueChecks::FormatOnly)
            return;
        // The check knows nothing of rows, so its message is rethrown with the row in front and
        // the position in the file added by fail.
        try {
            check(packet_.fields[static_cast<std::size_t>(column)]);
        } catch (const Exception& error) {
            fail(QStringLiteral("%1: %2").arg(rowPart_.arg(rowNumber_), error.message()));
        }
    }

    [[noreturn]] void invalidValue(int column) {
        // Quotes at most the first 40 bytes, so a huge cell does not fill the error message.
        const QString text = QString::fromUtf8(
            raw_.data(), static_cast<qsizetype>(std::min<std::size_t>(raw_.size(), 40)));
        fail(QStringLiteral("\"%1\" is not a valid %2 value for field \"%3\"")
                 .arg(text, fieldTypeName(packet_.fields[static_cast<std::size_t>(column)].type),
                      fieldName(column)));
    }

    const QString& fieldName(int column) const {
        return packet_.fields[static_cast<std::size_t>(column)].name;
    }

    QXmlStreamReader xml_;
    // May be null. It belongs to the caller and must outlive the read.
    const std::atomic<bool>* stop_;
    const ValueChecks checks_;
    DataPacket packet_;
    // One entry per field, in field order.
    std::vector<ValueCodec> codecs_;
    // Empty until readFields has run; reading cells before that would use an unset optional.
    std::optional<RecordWriter> writer_;
    std::unordered_set<std::uint64_t> sequences_; // of the change-log entries read so far
    QSet<QString> foldedNames_;                   // of the fields read so far, case folded
    QString rowPart_ = QStringLiteral("row %1");  // how an error names the row being read
    int rowNumber_ = 0;                           // of the rows, then of the deleted rows
    std::string raw_; // the text of the value being read, reused for every cell
};

} // namespace

// A new reader for each call keeps the state of one packet out of the next.
DataPacket readXmlPacket(const QByteArray& content, const std::atomic<bool>* stop,
                         ValueChecks checks) {
    return XmlPacketReader(content, stop, checks).read();
}

DataPacket readXmlPacket(QIODevice& device, const std::atomic<bool>* stop, ValueChecks checks) {
    return XmlPacketReader(device, stop, checks).read();
}

} // namespace lirko::snapshot
