#include "snapshot/JournalFile.h"

#include "data/dataset/FieldType.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

namespace lirko::snapshot {
namespace {

constexpr char kMagic[] = "LirkoJnl";
constexpr std::size_t kMagicBytes = 8;
constexpr quint32 kJournalVersion = 1;
// A record's frame: its payload's length and checksum.
constexpr std::size_t kFrameBytes = 8;
// Past this size, and four times what the log holds, the file is written anew.
constexpr std::int64_t kCompactFrom = 4 << 20;

enum Op : quint8 { OpBegin = 1, OpPut = 2, OpDrop = 3, OpClear = 4 };

quint32 checksum(const char* data, qsizetype size) {
    // zlib's CRC-32, the one the records' frames carry.
    return static_cast<quint32>(::crc32(
        ::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// Appends to the bytes it is given.
class Writer : public QDataStream {
public:
    explicit Writer(QByteArray& bytes)
        : QDataStream(&bytes, QIODevice::WriteOnly | QIODevice::Append) {
        setVersion(QDataStream::Qt_6_0);
    }
};

// Appends values as QDataStream (Qt 6.0, big-endian) writes them, without a stream per entry:
// a paste puts thousands of entries at once. Room is made once per operation.
class Encoder {
public:
    explicit Encoder(QByteArray& bytes) : bytes_(bytes) {}
    ~Encoder() { bytes_.resize(static_cast<qsizetype>(at_)); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void room(std::size_t more) {
        if (at_ + more > static_cast<std::size_t>(bytes_.size()))
            bytes_.resize(static_cast<qsizetype>(at_ + more));
    }
    void u8(quint8 value) {
        room(1);
        bytes_.data()[at_++] = static_cast<char>(value);
    }
    void u32(quint32 value) { bigEndian(value, 4); }
    void u64(quint64 value) { bigEndian(value, 8); }
    void f64(double value) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u64(bits);
    }
    void bytes(const char* data, std::size_t size) {
        u32(static_cast<quint32>(size));
        room(size);
        std::memcpy(bytes_.data() + at_, data, size);
        at_ += size;
    }

private:
    void bigEndian(quint64 value, int width) {
        room(static_cast<std::size_t>(width));
        char* out = bytes_.data() + at_;
        for (int i = 0; i < width; ++i)
            out[i] = static_cast<char>(value >> (8 * (width - 1 - i)));
        at_ += static_cast<std::size_t>(width);
    }
    QByteArray& bytes_;
    std::size_t at_ = static_cast<std::size_t>(bytes_.size());
};

// What writeRecord writes at most.
std::size_t recordBytes(const Record& record, std::size_t fields) {
    return 1 + (record ? fields * 9 + record.byteSize() : 0);
}

void writeRecord(Encoder& out, const Record& record, const std::vector<FieldDef>& fields) {
    out.u8(record ? 1 : 0);
    if (!record)
        return;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const int column = static_cast<int>(c);
        if (record.isNull(column)) {
            out.u8(0);
            continue;
        }
        out.u8(1);
        switch (slotKind(fields[c].type)) {
        case SlotKind::Int:
            out.u64(static_cast<quint64>(record.intValue(column)));
            break;
        case SlotKind::Double:
            out.f64(record.doubleValue(column));
            break;
        case SlotKind::DateTime: {
            const DateTime value = record.dateTimeValue(column);
            out.u32(static_cast<quint32>(value.days));
            out.u32(value.fraction);
            break;
        }
        case SlotKind::Bytes: {
            const std::string_view bytes = record.bytesValue(column);
            out.bytes(bytes.data(), bytes.size());
            break;
        }
        }
    }
}

Record readRecord(QDataStream& in, const std::vector<FieldDef>& fields) {
    quint8 present = 0;
    in >> present;
    if (!present)
        return Record();
    RecordWriter writer(static_cast<int>(fields.size()));
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const int column = static_cast<int>(c);
        quint8 notNull = 0;
        in >> notNull;
        if (!notNull)
            continue;
        switch (slotKind(fields[c].type)) {
        case SlotKind::Int: {
            qint64 value = 0;
            in >> value;
            writer.setInt(column, value);
            break;
        }
        case SlotKind::Double: {
            double value = 0;
            in >> value;
            writer.setDouble(column, value);
            break;
        }
        case SlotKind::DateTime: {
            qint32 days = 0;
            quint32 fraction = 0;
            in >> days >> fraction;
            writer.setDateTime(column, DateTime{days, fraction});
            break;
        }
        case SlotKind::Bytes: {
            QByteArray bytes;
            in >> bytes;
            writer.setBytes(column, std::string_view(bytes.constData(),
                                                     static_cast<std::size_t>(bytes.size())));
            break;
        }
        }
    }
    return writer.finish();
}

// Writes through one small buffer, so that a record of many entries is never copied whole.
class RecordOutput {
public:
    explicit RecordOutput(int fd) : fd_(fd) { buffer_.reserve(kChunk); }

    bool append(const char* data, qsizetype size) {
        while (size > 0) {
            const qsizetype room = kChunk - buffer_.size();
            const qsizetype part = std::min(room, size);
            buffer_.append(data, part);
            data += part;
            size -= part;
            written_ += part;
            if (buffer_.size() == kChunk && !flush())
                return false;
        }
        return true;
    }
    bool append(const QByteArray& bytes) { return append(bytes.constData(), bytes.size()); }
    // What was written reaches the disk.
    bool sync() { return flush() && ::fdatasync(fd_) == 0; }
    std::int64_t written() const { return written_; }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    bool flush() {
        const char* data = buffer_.constData();
        qsizetype left = buffer_.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, data, static_cast<std::size_t>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            left -= n;
        }
        buffer_.clear();
        return true;
    }
    int fd_;
    QByteArray buffer_;
    std::int64_t written_ = 0;
};

// One record of the operations: its frame (the payload's length and checksum), the time it was
// written, the operations.
bool writeRecordOf(RecordOutput& out, const std::vector<QByteArray>& operations) {
    QByteArray time;
    Encoder(time).u64(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    qsizetype length = time.size();
    uLong sum = ::crc32(0L, Z_NULL, 0);
    sum = ::crc32(sum, reinterpret_cast<const Bytef*>(time.constData()),
                  static_cast<uInt>(time.size()));
    for (const QByteArray& op : operations) {
        length += op.size();
        sum = ::crc32(sum, reinterpret_cast<const Bytef*>(op.constData()),
                      static_cast<uInt>(op.size()));
    }
    QByteArray frame;
    {
        Encoder encode(frame);
        encode.u32(static_cast<quint32>(length));
        encode.u32(static_cast<quint32>(sum));
    }
    if (!out.append(frame) || !out.append(time))
        return false;
    for (const QByteArray& op : operations) {
        if (!out.append(op))
            return false;
    }
    return true;
}

QByteArray header() {
    QByteArray bytes(kMagic, kMagicBytes);
    Writer out(bytes);
    out << kJournalVersion;
    return bytes;
}

// The journal's entries as they are replayed, by sequence.
struct Replay {
    std::vector<FieldDef> fields;
    QString statement;
    std::map<std::uint64_t, Row> entries;
};

// One record's operations, applied only when every one of them reads whole.
bool replayRecord(QDataStream& in, Replay& state) {
    Replay next;
    next.fields = state.fields;
    next.statement = state.statement;
    std::map<std::uint64_t, Row> changed;
    std::vector<std::uint64_t> dropped;
    bool cleared = false;
    bool begun = false;
    while (!in.atEnd()) {
        quint8 op = 0;
        in >> op;
        if (op == OpBegin) {
            quint32 count = 0;
            in >> next.statement >> count;
            if (in.status() != QDataStream::Ok || count > 100000)
                return false;
            next.fields.clear();
            for (quint32 i = 0; i < count; ++i) {
                FieldDef def;
                quint8 type = 0, required = 0, readOnly = 0;
                qint32 size = 0, precision = 0, scale = 0;
                in >> def.name >> type >> size >> precision >> scale >> required >> readOnly;
                def.type = static_cast<FieldType>(type);
                def.size = size;
                def.precision = precision;
                def.scale = scale;
                def.required = required != 0;
                def.readOnly = readOnly != 0;
                next.fields.push_back(std::move(def));
            }
            begun = cleared = true;
            changed.clear();
            dropped.clear();
        } else if (op == OpPut) {
            quint64 sequence = 0;
            quint8 status = 0;
            QByteArray marks;
            in >> sequence >> status >> marks;
            Row row;
            row.change = std::make_unique<RowChange>();
            row.change->sequence = sequence;
            row.change->status = static_cast<RowStatus>(status);
            for (const char mark : marks)
                row.change->assigned.push_back(mark != 0);
            row.change->original = readRecord(in, next.fields);
            row.current = readRecord(in, next.fields);
            if (status < static_cast<quint8>(RowStatus::Modified) ||
                status > static_cast<quint8>(RowStatus::Deleted))
                return false;
            changed[sequence] = std::move(row);
        } else if (op == OpDrop) {
            quint64 sequence = 0;
            in >> sequence;
            changed.erase(sequence);
            dropped.push_back(sequence);
        } else if (op == OpClear) {
            cleared = true;
            changed.clear();
            dropped.clear();
        } else {
            return false;
        }
        if (in.status() != QDataStream::Ok)
            return false;
    }
    if (begun) {
        state.fields = std::move(next.fields);
        state.statement = std::move(next.statement);
    }
    if (cleared)
        state.entries.clear();
    for (const std::uint64_t sequence : dropped)
        state.entries.erase(sequence);
    for (auto& [sequence, row] : changed)
        state.entries[sequence] = std::move(row);
    return true;
}

} // namespace

JournalFile::JournalFile(QString path) : path_(std::move(path)) {
}

JournalFile::~JournalFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void JournalFile::failed(const char* what) {
    broken_ = true;
    if (warned_)
        return;
    warned_ = true;
    qWarning("Lirko: the changes are not kept in %s (%s): %s; a crash now loses what was "
             "posted since",
             qUtf8Printable(path_), what, std::strerror(errno));
}

void JournalFile::begin(const std::vector<FieldDef>& fields, const QString& statement) {
    fields_ = fields;
    statement_ = statement;
    entries_.clear();
    entryBytes_ = 0;
    begin_.clear();
    Writer out(begin_);
    out << quint8(OpBegin) << statement << quint32(fields.size());
    for (const FieldDef& def : fields) {
        out << def.name << quint8(def.type) << qint32(def.size) << qint32(def.precision)
            << qint32(def.scale) << quint8(def.required) << quint8(def.readOnly);
    }
    pending_.assign(1, begin_);
}

void JournalFile::put(const Row& row) {
    if (!row.change)
        return;
    QByteArray op;
    {
        Encoder out(op);
        out.room(14 + row.change->assigned.size() +
                 recordBytes(row.change->original, fields_.size()) +
                 recordBytes(row.current, fields_.size()));
        out.u8(OpPut);
        out.u64(row.change->sequence);
        out.u8(static_cast<quint8>(row.change->status));
        out.u32(static_cast<quint32>(row.change->assigned.size()));
        for (const bool mark : row.change->assigned)
            out.u8(mark ? 1 : 0);
        static const Record none;
        writeRecord(out, row.change->original, fields_);
        writeRecord(out, row.change->status == RowStatus::Deleted ? none : row.current, fields_);
    }
    pending_.push_back(op);
    QByteArray& kept = entries_[row.change->sequence];
    entryBytes_ += op.size() - kept.size();
    kept = std::move(op);
}

void JournalFile::drop(std::uint64_t sequence) {
    const auto it = entries_.find(sequence);
    if (it != entries_.end()) {
        entryBytes_ -= it->second.size();
        entries_.erase(it);
    }
    QByteArray op;
    {
        Encoder out(op);
        out.u8(OpDrop);
        out.u64(sequence);
    }
    pending_.push_back(std::move(op));
}

void JournalFile::clear() {
    entries_.clear();
    entryBytes_ = 0;
    pending_.push_back(QByteArray(1, static_cast<char>(OpClear)));
}

std::vector<QByteArray> JournalFile::stateOperations() const {
    std::vector<QByteArray> operations;
    operations.reserve(entries_.size() + 1);
    operations.push_back(begin_);
    for (const auto& [sequence, op] : entries_)
        operations.push_back(op);
    return operations;
}

bool JournalFile::openFile(const QString& path, int& fd) {
    const QByteArray native = QFile::encodeName(path);
    // Never through a link planted in its place; readable by the user only when new.
    fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        fd = -1;
        return false;
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }
    return true;
}

bool JournalFile::rewrite() {
    // In a file of its own, renamed over the old one once it is on disk: a crash meanwhile
    // leaves the old file whole.
    if (fd_ < 0) {
        // Another Lirko in the same folder keeps its journal here: it stays its own.
        const int held = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        const bool taken =
            held >= 0 && ::flock(held, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (held >= 0)
            ::close(held);
        if (taken) {
            failed("another Lirko keeps its journal there");
            removed_ = true;
            return false;
        }
    }
    const QString temporary = path_ + QStringLiteral(".new");
    int fd = -1;
    if (!openFile(temporary, fd)) {
        failed("the file cannot be made");
        return false;
    }
    RecordOutput out(fd);
    if (!out.append(header()) || !writeRecordOf(out, stateOperations()) || !out.sync() ||
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData()) !=
            0) {
        failed("the file cannot be written");
        ::close(fd);
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    // The rename is on disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    fileBytes_ = out.written();
    broken_ = false;
    return true;
}

void JournalFile::commit() {
    if (removed_ || pending_.empty())
        return;
    const std::vector<QByteArray> operations = std::move(pending_);
    pending_.clear();
    // Until the log holds something there is nothing a crash could lose.
    if (fd_ < 0 && !broken_ && entries_.empty())
        return;
    if (fd_ < 0 || broken_ || (fileBytes_ > kCompactFrom && fileBytes_ > 4 * entryBytes_)) {
        rewrite();
        return;
    }
    RecordOutput out(fd_);
    if (!writeRecordOf(out, operations) || !out.sync()) {
        failed("the file cannot be written");
        return;
    }
    fileBytes_ += out.written();
}

void JournalFile::remove() {
    removed_ = true;
    pending_.clear();
    ::unlink(QFile::encodeName(path_).constData());
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::optional<JournalContents> readJournal(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A running Lirko holds its journal locked: it is not a run that ended.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    QByteArray content;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        content = file.readAll();
    else
        ::close(fd);
    JournalContents contents;
    Replay state;
    qint64 lastWritten = 0;
    QByteArray expected = header();
    if (content.startsWith(expected)) {
        qsizetype at = expected.size();
        while (content.size() - at >= static_cast<qsizetype>(kFrameBytes)) {
            QDataStream frame(content.mid(at, kFrameBytes));
            frame.setVersion(QDataStream::Qt_6_0);
            quint32 length = 0, sum = 0;
            frame >> length >> sum;
            at += kFrameBytes;
            if (length > static_cast<quint64>(content.size() - at))
                break; // torn: the crash came while it was written
            const QByteArray payload = content.mid(at, length);
            if (checksum(payload.constData(), payload.size()) != sum)
                break;
            QDataStream in(payload);
            in.setVersion(QDataStream::Qt_6_0);
            qint64 written = 0;
            in >> written;
            if (!replayRecord(in, state))
                break;
            lastWritten = written;
            at += length;
        }
    }
    contents.packet.fields = std::move(state.fields);
    contents.packet.statement = std::move(state.statement);
    for (auto& [sequence, row] : state.entries) {
        if (row.change->status == RowStatus::Deleted)
            contents.packet.deleted.push_back(std::move(row));
        else
            contents.packet.rows.push_back(std::move(row));
    }
    if (lastWritten != 0)
        contents.written = QDateTime::fromMSecsSinceEpoch(lastWritten);
    return contents;
}

} // namespace lirko::snapshot
