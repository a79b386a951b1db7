/*
 * Streams a packet to a device as XML: a root element with its attributes, then the field list,
 * the current rows and, when there are some, the deleted rows. The constructor picks one codec per
 * field, and the cells are later written by column position, so cell i belongs to field i of the
 * list. Numbers and most cell texts pass through one shared string that the next conversion
 * overwrites. Device errors don't stop the run; the stream writer remembers them and the result is
 * read once at the end.
 */
#include "snapshot/XmlPacketWriter.h"

#include "snapshot/ValueText.h"
#include "snapshot/XmlPacketNames.h"

#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamWriter>

namespace lirko::snapshot {
namespace {

using namespace xmlnames;

// A text an attribute carries back unchanged: XML has no way to write most control characters,
// and a reader turns an unescaped line end into a blank. The writer escapes tabs and line ends.
bool fitsAttribute(const QString& text) {
    // Empty text is refused too, so the caller leaves the attribute out. The UTF-16 check catches
    // lone surrogates; the halves of a valid pair pass the loop below.
    if (text.isEmpty() || !text.isValidUtf16())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

class XmlPacketWriter {
public:
    // Keeps a reference to the source and a pointer to the device, so both must outlive the
    // writer.
    XmlPacketWriter(QIODevice& device, const PacketSource& source)
        : xml_(&device), source_(source) {
        for (const FieldDef& field : source.fields())
            codecs_.push_back(valueCodec(field));
    }

    bool write() {
        // Line ends are placed by hand through newline(), which keeps a row and its cells on one
        // line.
        xml_.setAutoFormatting(false);
        xml_.writeStartDocument();
        newline();
        xml_.writeStartElement(kRoot);
        xml_.writeAttribute(kVersion, number(kXmlPacketVersion));
        xml_.writeAttribute(kLcid, number(source_.lcid()));
        // A statement that an attribute can't carry is dropped, and the rest of the packet is
        // still written.
        if (const QString statement = source_.statement(); fitsAttribute(statement))
            xml_.writeAttribute(kStatement, statement);
        newline();
        writeFields();
        xml_.writeStartElement(kRows);
        newline();
        const int rows = source_.rowCount();
        for (int i = 0; i < rows; ++i) {
            const Row& row = source_.row(i);
            writeRow(row.current, row.change.get(), false);
        }
        xml_.writeEndElement();
        newline();
        if (source_.deletedCount() > 0) {
            xml_.writeStartElement(kDeleted);
            newline();
            for (int i = 0; i < source_.deletedCount(); ++i) {
                const Row& row = source_.deletedRow(i);
                // A deleted row with a change record is written with its original values instead
                // of its current ones, so writeRow adds no separate old values for it.
                writeRow(row.change ? row.change->original : row.current, row.change.get(), true);
            }
            xml_.writeEndElement();
            newline();
        }
        xml_.writeEndDocument(); // closes the root and ends the last line
        return !xml_.hasError();
    }

private:
    void newline() {
        static const QString kNewline = QStringLiteral("\n");
        xml_.writeCharacters(kNewline);
    }

    // Returns the shared cell_, valid only until the next conversion. Pass the result straight to
    // the stream writer, and never hold two results at once.
    const QString& number(std::int64_t value) {
        char buf[kNumberBufferSize];
        return latin1(buf, formatInt(buf, value));
    }

    // Widens each byte to one UTF-16 unit in cell_. Without the cast to unsigned char, a byte such
    // as 0xE9 could be sign-extended to 0xFFE9 where char is signed.
    const QString& latin1(const char* text, std::size_t length) {
        cell_.resize(static_cast<qsizetype>(length));
        char16_t* out = reinterpret_cast<char16_t*>(cell_.data());
        for (std::size_t i = 0; i < length; ++i)
            out[i] = static_cast<unsigned char>(text[i]);
        return cell_;
    }

    void writeFields() {
        xml_.writeStartElement(kFields);
        newline();
        for (const FieldDef& field : source_.fields()) {
            xml_.writeEmptyElement(kField);
            xml_.writeAttribute(kName, field.name);
            xml_.writeAttribute(kType, fieldTypeIdentifier(field.type));
            xml_.writeAttribute(kSize, number(field.size));
            xml_.writeAttribute(kPrecision, number(field.precision));
            xml_.writeAttribute(kScale, number(field.scale));
            xml_.writeAttribute(kRequired, field.required ? kTrue : kFalse);
            xml_.writeAttribute(kReadOnly, field.readOnly ? kTrue : kFalse);
            newline();
        }
        xml_.writeEndElement();
        newline();
    }

    // Without a change record the row element has no attributes. The attributes must come before
    // the cells, since the stream writer accepts them only right after the start of an element.
    void writeRow(const Record& values, const RowChange* change, bool deleted) {
        xml_.writeStartElement(kRow);
        if (change) {
            // The deleted flag overrides the recorded status, whatever it was before the deletion.
            if (deleted) {
                xml_.writeAttribute(kChange, kDeletedChange);
            } else {
                switch (change->status) {
                case RowStatus::Modified:
                    xml_.writeAttribute(kChange, kModified);
                    break;
                case RowStatus::Inserted:
                    xml_.writeAttribute(kChange, kInserted);
                    break;
                default:
                    xml_.writeAttribute(kChange, kUnchanged);
                    break;
                }
            }
            xml_.writeAttribute(kSequence, number(static_cast<std::int64_t>(change->sequence)));
            if (!change->assigned.empty()) {
                // One mark per field: with three fields and the first and last assigned, the text
                // is "101". A shorter list leaves the remaining marks at 0, and surplus entries
                // are ignored.
                QString marks(static_cast<qsizetype>(codecs_.size()), QLatin1Char('0'));
                for (std::size_t i = 0; i < codecs_.size() && i < change->assigned.size(); ++i) {
                    if (change->assigned[i])
                        marks[static_cast<qsizetype>(i)] = QLatin1Char('1');
                }
                xml_.writeAttribute(kAssigned, marks);
            }
        }
        writeCells(values);
        // The original values follow the current ones inside the same row element, again one cell
        // per field.
        if (change && !deleted && change->original) {
            xml_.writeStartElement(kOld);
            writeCells(change->original);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        newline();
    }

    void writeCells(const Record& values) {
        const int columns = static_cast<int>(codecs_.size());
        const int present = values ? values.columnCount() : 0;
        for (int i = 0; i < columns; ++i) {
            // A record with fewer columns than the field list, or no record at all, is filled up
            // with null elements, so the cell count always matches the fields. With three fields
            // and a record of two columns, the third cell is null.
            if (i >= present || values.isNull(i)) {
                xml_.writeEmptyElement(kNull);
                continue;
            }
            char buf[kNumberBufferSize];
            switch (codecs_[static_cast<std::size_t>(i)]) {
            case ValueCodec::Int:
                xml_.writeTextElement(kValue, latin1(buf, formatInt(buf, values.intValue(i))));
                break;
            case ValueCodec::Double:
                xml_.writeTextElement(kValue,
                                      latin1(buf, formatDouble(buf, values.doubleValue(i))));
                break;
            case ValueCodec::Single:
                xml_.writeTextElement(kValue,
                                      latin1(buf, formatSingle(buf, values.doubleValue(i))));
                break;
            case ValueCodec::DateTime:
                xml_.writeTextElement(kValue,
                                      latin1(buf, formatDateTime(buf, values.dateTimeValue(i))));
                break;
            case ValueCodec::Text:
                // Decoding fills cell_, which is used only on success. A zero-length text still
                // gets a value element, which keeps it distinct from null.
                if (decodeXmlSafeUtf8(values.bytesValue(i), cell_)) {
                    xml_.writeTextElement(kValue, cell_);
                } else {
                    // Bytes a text node cannot carry unchanged travel as base64.
                    xml_.writeStartElement(kValue);
                    xml_.writeAttribute(kEncoding, kBase64);
                    xml_.writeCharacters(base64(values.bytesValue(i)));
                    xml_.writeEndElement();
                }
                break;
            case ValueCodec::Binary:
                // Binary cells are base64 in every case, so unlike text they carry no encoding
                // attribute.
                xml_.writeTextElement(kValue, base64(values.bytesValue(i)));
                break;
            }
        }
    }

    static QString base64(std::string_view bytes) {
        // The array only borrows the bytes, so they must stay alive until toBase64 has made its
        // own copy on the next line.
        const auto raw =
            QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return QString::fromLatin1(raw.toBase64());
    }

    QXmlStreamWriter xml_;
    const PacketSource& source_;
    std::vector<ValueCodec> codecs_;
    QString cell_; // reused for every cell so that a cell costs no allocation of its own
};

} // namespace

bool writeXmlPacket(QIODevice& device, const PacketSource& source) {
    return XmlPacketWriter(device, source).write();
}

} // namespace lirko::snapshot
