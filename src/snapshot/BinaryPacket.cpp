/*
 * Writes a packet to a device and reads one back from bytes in memory, both through QDataStream.
 * After the magic come the version, the lcid, the field definitions, the shown rows and the
 * deleted rows, each of the lists with its count in front. Nothing in the stream labels a value,
 * so the write and read functions must agree on every step, and the field's slotKind decides the
 * layout on both sides. Writing reports failure by its result, reading by an exception.
 */
#include "snapshot/BinaryPacket.h"

#include "core/Exceptions.h"
#include "snapshot/PacketSource.h"
#include "snapshot/XmlPacketNames.h"

#include <QBuffer>
#include <QDataStream>
#include <cstring>
#include <limits>

namespace lirko::snapshot {
namespace {

constexpr char kDamagedText[] = "the packet ends early or is damaged";

// XML 1.0 allows no control characters but tab, line feed and carriage return, no U+FFFE or
// U+FFFF, and no surrogate that is not part of a pair.
bool xmlCanCarry(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A pair is checked and stepped over as one: D83D DE00 passes, D83D at the end of the text
        // or before a letter does not.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Without the terminating zero, which sizeof counts: 8 for "LirkoPkt".
constexpr int kMagicLength = sizeof kBinaryPacketMagic - 1;
// Writer and reader must set the same version, since it fixes how QDataStream encodes strings and
// numbers whichever Qt the program runs with.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// These numbers are stored in the packet. After None each is a RowStatus plus one: writeRow adds
// the one and readRow takes it away, so the order of both enums is part of the format.
enum class ChangeTag : quint8 { None, Unchanged, Modified, Inserted, Deleted };

void writeRecord(QDataStream& out, const Record& record, const std::vector<FieldDef>& fields) {
    const int present = record ? record.columnCount() : 0;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        // Fields past the record's last column are written as NULL, because readRecord expects a
        // flag for each field: a record of 2 columns among 3 fields gets a 0 for the third.
        const bool isNull = i >= present || record.isNull(i);
        out << quint8(isNull ? 0 : 1);
        if (isNull)
            continue;
        switch (slotKind(fields[static_cast<std::size_t>(i)].type)) {
        case SlotKind::Int:
            out << qint64(record.intValue(i));
            break;
        case SlotKind::Double:
            out << record.doubleValue(i);
            break;
        case SlotKind::DateTime:
            out << qint32(record.dateTimeValue(i).days)
                << quint32(record.dateTimeValue(i).fraction);
            break;
        case SlotKind::Bytes: {
            const std::string_view bytes = record.bytesValue(i);
            // Puts a 32-bit length before the bytes, which readRecord takes as a quint32.
            out.writeBytes(bytes.data(), static_cast<uint>(bytes.size()));
            break;
        }
        }
    }
}

void writeRow(QDataStream& out, const Row& row, const std::vector<FieldDef>& fields) {
    ChangeTag tag = ChangeTag::None;
    if (row.change)
        tag = static_cast<ChangeTag>(static_cast<quint8>(row.change->status) + 1);
    out << quint8(tag);
    if (row.change) {
        out << quint64(row.change->sequence) << quint8(row.change->assigned.empty() ? 0 : 1);
        // An empty list is just the 0 written above. Otherwise there is one flag for each field,
        // whatever the length of the list: assigned {1, 0} with 3 fields gives 1, 0, 0.
        for (std::size_t i = 0; i < fields.size() && !row.change->assigned.empty(); ++i)
            out << quint8(i < row.change->assigned.size() && row.change->assigned[i]);
        out << quint8(row.change->original ? 1 : 0);
        if (row.change->original)
            writeRecord(out, row.change->original, fields);
    }
    out << quint8(row.current ? 1 : 0);
    if (row.current)
        writeRecord(out, row.current, fields);
}

// Goes through the content once from start to end. read() moves packet_ out, so an object serves
// for a single call.
class BinaryPacketReader {
public:
    explicit BinaryPacketReader(const QByteArray& content) : content_(content) {
        buffer_.setData(content_);
        buffer_.open(QIODevice::ReadOnly);
        in_.setDevice(&buffer_);
        in_.setVersion(kStreamVersion);
    }

    DataPacket read() {
        // The magic is stepped over and not compared here; isBinaryPacket is the test for it.
        buffer_.seek(kMagicLength);
        qint32 version = take<qint32>();
        if (version < 1 || version > kBinaryPacketVersion)
            fail(QStringLiteral("unsupported format version %1").arg(version));
        packet_.lcid = take<qint32>();
        const quint32 fieldCount = take<quint32>();
        for (quint32 i = 0; i < fieldCount; ++i) {
            FieldDef field;
            in_ >> field.name;
            check();
            // The name must survive a save in the XML form, where it is an attribute.
            if (field.name.isEmpty())
                fail(QLatin1String(kEmptyFieldNameText));
            if (!xmlCanCarry(field.name))
                fail(QStringLiteral("a field name holds a character XML cannot carry"));
            const quint8 type = take<quint8>();
            // Tested as a number before the cast, so that no value above ftFMTBcd becomes a
            // FieldType.
            if (type > static_cast<quint8>(FieldType::ftFMTBcd))
                fail(QStringLiteral("unknown field type %1").arg(type));
            field.type = static_cast<FieldType>(type);
            field.size = take<qint32>();
            field.precision = take<qint32>();
            field.scale = take<qint32>();
            // The XML form carries none of these below 0: such a field would load and never
            // save again.
            if (field.size < 0 || field.precision < 0 || field.scale < 0)
                fail(QStringLiteral("field \"%1\" has a negative size, precision or scale")
                         .arg(field.name));
            field.required = take<quint8>() != 0;
            field.readOnly = take<quint8>() != 0;
            packet_.fields.push_back(std::move(field));
        }
        // Can only be made now, as it needs the number of fields; readRecord uses it for every
        // record that follows.
        writer_.emplace(static_cast<int>(fieldCount));
        writer_->setFieldNames(fieldNames(packet_.fields));
        const quint32 rowCount = take<quint32>();
        // As in the XML form: a shown row is never a deletion, a deleted one always is.
        for (quint32 i = 0; i < rowCount; ++i) {
            packet_.rows.push_back(readRow());
            if (const auto& change = packet_.rows.back().change;
                change && change->status == RowStatus::Deleted)
                fail(QStringLiteral("a shown row is marked deleted"));
        }
        const quint32 deletedCount = take<quint32>();
        for (quint32 i = 0; i < deletedCount; ++i) {
            packet_.deleted.push_back(readRow());
            // A row without any change fails here as well, though among the shown rows it is
            // accepted.
            if (const auto& change = packet_.deleted.back().change;
                !change || change->status != RowStatus::Deleted)
                fail(QStringLiteral("a deleted row is not marked deleted"));
        }
        // The counts must use up the content to its last byte; anything left means that they do
        // not fit it.
        if (!in_.atEnd())
            fail(QStringLiteral("unexpected data after the packet"));
        return std::move(packet_);
    }

private:
    // The position is where reading has got to, so for a value that was read and then refused it
    // lies after that value: a wrong version, stored at bytes 8 to 11, is reported at byte 12.
    [[noreturn]] void fail(const QString& what) const {
        throw EDBClient(
            QStringLiteral("Invalid data packet at byte %1: %2").arg(buffer_.pos()).arg(what));
    }

    // QDataStream does not throw on a short read but sets its status, so this has to follow each
    // read before the value is used.
    void check() {
        if (in_.status() != QDataStream::Ok)
            fail(QLatin1String(kDamagedText));
    }

    template <typename T> T take() {
        T value{};
        in_ >> value;
        check();
        return value;
    }

    // Takes the parts in the order writeRow puts them. An original or current record whose flag is
    // 0 stays as a new Row has it.
    Row readRow() {
        Row row;
        const quint8 tag = take<quint8>();
        if (tag > static_cast<quint8>(ChangeTag::Deleted))
            fail(QStringLiteral("unknown row state %1").arg(tag));
        if (tag != quint8(ChangeTag::None)) {
            row.change = std::make_unique<RowChange>();
            row.change->status = static_cast<RowStatus>(tag - 1);
            row.change->sequence = take<quint64>();
            // The XML form carries sequences up to the largest signed 64-bit number.
            if (row.change->sequence > quint64(std::numeric_limits<qint64>::max()))
                fail(QStringLiteral("a change sequence is out of range"));
            if (take<quint8>() != 0) {
                for (std::size_t i = 0; i < packet_.fields.size(); ++i)
                    row.change->assigned.push_back(take<quint8>() != 0);
            }
            if (take<quint8>() != 0)
                row.change->original = readRecord();
        }
        if (take<quint8>() != 0)
            row.current = readRecord();
        return row;
    }

    // Sets each field, to NULL or to a value, before finish() gives the record, since one writer_
    // serves all records in turn.
    Record readRecord() {
        for (int i = 0; i < static_cast<int>(packet_.fields.size()); ++i) {
            if (take<quint8>() == 0) {
                writer_->setNull(i);
                continue;
            }
            switch (slotKind(packet_.fields[static_cast<std::size_t>(i)].type)) {
            case SlotKind::Int:
                writer_->setInt(i, take<qint64>());
                break;
            case SlotKind::Double:
                writer_->setDouble(i, take<double>());
                break;
            case SlotKind::DateTime: {
                const qint32 days = take<qint32>();
                writer_->setDateTime(i, DateTime{days, take<quint32>()});
                break;
            }
            case SlotKind::Bytes: {
                const quint32 length = take<quint32>();
                // The length comes from the packet itself. Comparing it with the bytes left keeps
                // the view below inside content_: a length of 100 with 20 bytes left ends here.
                if (length > buffer_.bytesAvailable())
                    fail(QLatin1String(kDamagedText));
                const qint64 at = buffer_.pos();
                writer_->setBytes(i, std::string_view(content_.constData() + at, length));
                // The value was taken from content_ and not through the stream, so the buffer must
                // be moved past it; otherwise the next flag would be read from within the value.
                buffer_.seek(at + length);
                break;
            }
            }
        }
        return writer_->finish();
    }

    // Holds the same bytes as buffer_, so a position in buffer_ is also an index here. readRecord
    // relies on that.
    QByteArray content_;
    QBuffer buffer_;
    QDataStream in_;
    DataPacket packet_;
    std::optional<RecordWriter> writer_;
};

} // namespace

// When this returns false, the device may already hold the first part of the packet.
bool writeBinaryPacket(QIODevice& device, const PacketSource& source) {
    if (device.write(kBinaryPacketMagic, kMagicLength) != kMagicLength)
        return false;
    QDataStream out(&device);
    out.setVersion(kStreamVersion);
    const auto& fields = source.fields();
    out << qint32(kBinaryPacketVersion) << qint32(source.lcid()) << quint32(fields.size());
    for (const FieldDef& field : fields) {
        out << field.name << quint8(field.type) << qint32(field.size) << qint32(field.precision)
            << qint32(field.scale) << quint8(field.required) << quint8(field.readOnly);
    }
    out << quint32(source.rowCount());
    for (int i = 0; i < source.rowCount(); ++i)
        writeRow(out, source.row(i), fields);
    out << quint32(source.deletedCount());
    for (int i = 0; i < source.deletedCount(); ++i)
        writeRow(out, source.deletedRow(i), fields);
    // The stream keeps its first error through later writes, so one test at the end covers them
    // all.
    return out.status() == QDataStream::Ok;
}

bool isBinaryPacket(const QByteArray& content) {
    return content.startsWith(QByteArrayView(kBinaryPacketMagic, kMagicLength));
}

DataPacket readBinaryPacket(const QByteArray& content) {
    return BinaryPacketReader(content).read();
}

} // namespace lirko::snapshot
