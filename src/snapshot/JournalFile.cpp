#include "snapshot/JournalFile.h"

#include "data/dataset/FieldType.h"
#include "snapshot/ByteChunks.h"
#include "snapshot/Crc32c.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/uio.h>
#include <unistd.h>

namespace lirko::snapshot {
namespace {

constexpr char kMagic[] = "LirkoJnl";
constexpr char kNotWrittenText[] = "the file cannot be written";
constexpr std::size_t kMagicBytes = 8;
// 2: the rows' blocks in the compact form (an end offset per column, numbers without the bytes
// that repeat their sign).
constexpr quint32 kJournalVersion = 2;
// A record's frame: its payload's length and checksum.
constexpr std::size_t kFrameBytes = 8;
// Past this size, and four times what the log holds, the file is written anew.
constexpr std::int64_t kCompactFrom = 4 << 20;

enum Op : quint8 { OpBegin = 1, OpPut = 2, OpDrop = 3, OpClear = 4 };

quint32 checksum(const char* data, qsizetype size) {
    return crc32c(0, data, static_cast<std::size_t>(size));
}

// Appends to the bytes it is given.
class Writer : public QDataStream {
public:
    explicit Writer(QByteArray& bytes)
        : QDataStream(&bytes, QIODevice::WriteOnly | QIODevice::Append) {
        setVersion(QDataStream::Qt_6_0);
    }
};

// Writes an unsigned number big-endian, as QDataStream does.
void putBigEndian(char* out, quint64 value, int width) {
    for (int i = 0; i < width; ++i)
        out[i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// Appends values as QDataStream (Qt 6.0, big-endian) writes them, without a stream per entry:
// a paste puts thousands of entries at once. Room is made once per operation, in one piece.
class Encoder {
public:
    explicit Encoder(ByteChunks& bytes) : bytes_(bytes) {}
    ~Encoder() { take(); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void room(std::size_t more) {
        if (granted_ - filled_ >= more)
            return;
        take();
        out_ = bytes_.room(more);
        granted_ = more;
        filled_ = 0;
    }
    void u8(quint8 value) {
        room(1);
        out_[filled_++] = static_cast<char>(value);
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
        if (size == 0)
            return; // an empty value may come without its bytes
        room(size);
        std::memcpy(out_ + filled_, data, size);
        filled_ += size;
    }

private:
    void take() {
        if (filled_ > 0)
            bytes_.used(filled_);
    }
    void bigEndian(quint64 value, int width) {
        room(static_cast<std::size_t>(width));
        putBigEndian(out_ + filled_, value, width);
        filled_ += static_cast<std::size_t>(width);
    }
    ByteChunks& bytes_;
    char* out_ = nullptr;
    std::size_t granted_ = 0; // the room asked for last, from out_ on
    std::size_t filled_ = 0;  // of it, what is written
};

// A record as its block: its length (0: none) and its bytes.
void writeRecord(Encoder& out, const Record& record) {
    const std::string_view block = record.block();
    out.bytes(block.data(), block.size());
}

// A record's block, checked against its fields' kinds; false when it is not one.
bool readRecord(QDataStream& in, const std::vector<SlotKind>& kinds, Record& record) {
    QByteArray block;
    in >> block;
    if (in.status() != QDataStream::Ok)
        return false;
    if (block.isEmpty()) {
        record = Record();
        return true;
    }
    record = Record::fromBlock(
        std::string_view(block.constData(), static_cast<std::size_t>(block.size())), kinds);
    return static_cast<bool>(record);
}

// Writes pieces as they are, many per call, without copying them together.
class RecordOutput {
public:
    explicit RecordOutput(int fd) : fd_(fd) {}

    void add(const char* data, std::size_t size) {
        if (size == 0)
            return;
        pieces_.push_back({const_cast<char*>(data), size});
        written_ += static_cast<std::int64_t>(size);
    }
    void add(const QByteArray& bytes) {
        add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    // Everything added reaches the file and the disk; the pieces must live until then.
    bool sync() {
        std::size_t first = 0;
        while (first < pieces_.size()) {
            const int count = static_cast<int>(std::min<std::size_t>(pieces_.size() - first, 1024));
            const ssize_t n = ::writev(fd_, pieces_.data() + first, count);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            // A short write: go on after what went.
            auto left = static_cast<std::size_t>(n);
            while (first < pieces_.size() && left >= pieces_[first].iov_len)
                left -= pieces_[first++].iov_len;
            if (left > 0) {
                pieces_[first].iov_base = static_cast<char*>(pieces_[first].iov_base) + left;
                pieces_[first].iov_len -= left;
            }
        }
        return ::fdatasync(fd_) == 0;
    }
    std::int64_t written() const { return written_; }

private:
    int fd_;
    std::vector<iovec> pieces_;
    std::int64_t written_ = 0;
};

// A record's frame and the time it was written, the first bytes of its payload.
constexpr std::size_t kTimeBytes = 8;
using RecordStart = std::array<char, kFrameBytes + kTimeBytes>;

// One record of the operations: its frame (the payload's length and checksum) and the time it
// was written, in `start`, which must live until the output is synced, as must the operations.
void addRecord(RecordOutput& out, RecordStart& start, const ByteChunks& operations) {
    char* time = start.data() + kFrameBytes;
    putBigEndian(time, static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()), kTimeBytes);
    const std::vector<ByteChunks::Piece> pieces = operations.pieces();
    std::uint32_t sum = crc32c(0, time, kTimeBytes);
    for (const ByteChunks::Piece& piece : pieces)
        sum = crc32c(sum, piece.data, piece.size);
    putBigEndian(start.data(), kTimeBytes + operations.size(), 4);
    putBigEndian(start.data() + 4, sum, 4);
    out.add(start.data(), start.size());
    for (const ByteChunks::Piece& piece : pieces)
        out.add(piece.data, piece.size);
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
            std::vector<SlotKind> kinds;
            for (const FieldDef& def : next.fields)
                kinds.push_back(slotKind(def.type));
            if (!readRecord(in, kinds, row.change->original) || !readRecord(in, kinds, row.current))
                return false;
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
    entries_.clear();
    entryBytes_ = 0;
    begin_.clear();
    Writer out(begin_);
    out << quint8(OpBegin) << statement << quint32(fields.size());
    for (const FieldDef& def : fields) {
        out << def.name << quint8(def.type) << qint32(def.size) << qint32(def.precision)
            << qint32(def.scale) << quint8(def.required) << quint8(def.readOnly);
    }
    pending_.clear();
    pending_.append(begin_.constData(), static_cast<std::size_t>(begin_.size()));
}

void JournalFile::put(const Row& row) {
    if (!row.change)
        return;
    const std::size_t start = pending_.size();
    {
        Encoder out(pending_);
        out.room(22 + row.change->assigned.size() + row.change->original.byteSize() +
                 row.current.byteSize());
        out.u8(OpPut);
        out.u64(row.change->sequence);
        out.u8(static_cast<quint8>(row.change->status));
        out.u32(static_cast<quint32>(row.change->assigned.size()));
        for (const bool mark : row.change->assigned)
            out.u8(mark ? 1 : 0);
        static const Record none;
        writeRecord(out, row.change->original);
        writeRecord(out, row.change->status == RowStatus::Deleted ? none : row.current);
    }
    const auto size = static_cast<qint64>(pending_.size() - start);
    qint64& kept = entries_[row.change->sequence];
    entryBytes_ += size - kept;
    kept = size;
}

void JournalFile::drop(std::uint64_t sequence) {
    const auto it = entries_.constFind(sequence);
    if (it != entries_.constEnd()) {
        entryBytes_ -= *it;
        entries_.erase(it);
    }
    Encoder out(pending_);
    out.u8(OpDrop);
    out.u64(sequence);
}

void JournalFile::clear() {
    entries_.clear();
    entryBytes_ = 0;
    const char op = OpClear;
    pending_.append(&op, 1);
}

void JournalFile::setRetell(std::function<void()> retell) {
    retell_ = std::move(retell);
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

bool JournalFile::rewrite(const ByteChunks* state) {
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
    ByteChunks told;
    if (!state || state->empty()) {
        // The whole log, told again by the dataset.
        pending_.clear();
        if (retell_)
            retell_();
        told = std::move(pending_);
        state = &told;
    }
    RecordOutput out(fd);
    const QByteArray start = header();
    RecordStart record{};
    out.add(start);
    addRecord(out, record, *state);
    if (!out.sync() || ::rename(QFile::encodeName(temporary).constData(),
                                QFile::encodeName(path_).constData()) != 0) {
        failed(kNotWrittenText);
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
    ByteChunks operations = std::move(pending_);
    // The next step's operations go where these were.
    const auto reuse = [this, &operations] {
        if (pending_.empty()) {
            operations.clear();
            pending_ = std::move(operations);
        }
    };
    if (fd_ < 0 && !broken_) {
        // Until the log holds something there is nothing a crash could lose. Without a file the
        // operations since the begin are the whole log, and they stay so.
        if (entries_.isEmpty()) {
            operations.clear();
            operations.append(begin_.constData(), static_cast<std::size_t>(begin_.size()));
            pending_ = std::move(operations);
        } else {
            rewrite(&operations);
            reuse();
        }
        return;
    }
    if (broken_ || (fileBytes_ > kCompactFrom && fileBytes_ > 4 * entryBytes_)) {
        rewrite();
        reuse();
        return;
    }
    RecordOutput out(fd_);
    RecordStart record{};
    addRecord(out, record, operations);
    const bool synced = out.sync();
    reuse();
    if (!synced) {
        failed(kNotWrittenText);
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
