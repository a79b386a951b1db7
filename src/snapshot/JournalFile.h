#pragma once

#include "data/dataset/ChangeJournal.h"
#include "data/dataset/DataPacket.h"
#include "snapshot/ByteChunks.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lirko::snapshot {

// The change log of a cached result set on disk, written as it changes (docs/snapshot-format.md,
// "The journal"): an append-only file of checksummed records, each the changes of one step,
// synced before the step returns. A record that was torn by a crash fails its checksum and is
// dropped with everything after it, so a read gives the log as the last whole step left it.
//
// The file is made only once the log holds something, readable by its user only, and held with
// an exclusive lock while the program runs, so that a second Lirko in the same folder leaves it
// alone. A write that fails is said once on standard error; the next step writes the whole log
// anew in a file of its own that replaces the old one.
class JournalFile final : public ChangeJournal {
public:
    explicit JournalFile(QString path);
    // Closes the file and leaves it where it is: a run that ends without folding it into the
    // snapshot finds it at the next start.
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const QString& path() const { return path_; }

    void begin(const std::vector<FieldDef>& fields, const QString& statement) override;
    void put(const Row& row) override;
    void drop(std::uint64_t sequence) override;
    void clear() override;
    void commit() override;
    void setRetell(std::function<void()> retell) override;

    // The log is in the snapshot now (a clean exit): the file goes, and nothing more is written.
    void remove();
    // Whether the file holds the log as the last step left it: the next start finds it.
    bool holdsTheLog() const { return fd_ >= 0 && !broken_ && !removed_; }
    // Bytes the file holds, for the benchmarks and tests.
    std::int64_t fileBytes() const { return fileBytes_; }

private:
    bool openFile(const QString& path, int& fd);
    // The whole log in a new file that replaces the old one: `state` when given (the operations
    // since the begin), else as the dataset tells it again.
    bool rewrite(const ByteChunks* state = nullptr);
    void failed(const char* what);

    QString path_;
    int fd_ = -1;
    bool removed_ = false;
    bool broken_ = false; // the last write failed: the next one writes everything anew
    bool warned_ = false;
    std::int64_t fileBytes_ = 0;
    // What the log holds: its fields, its begin operation and the size of each entry's put
    // operation, by sequence. To write it whole the dataset tells it again.
    std::vector<FieldDef> fields_;
    QByteArray begin_;
    QHash<quint64, qint64> entries_;
    std::int64_t entryBytes_ = 0;
    std::function<void()> retell_;
    // The operations of the step in progress.
    ByteChunks pending_;
};

// What a journal held: the fields and statement of its result, its entries as a packet's rows
// (modified and inserted, in log order) and deletions, and when its last whole record was
// written.
struct JournalContents {
    DataPacket packet;
    QDateTime written;
};

// Reads a journal as its last whole record left it. None when there is no file or a running
// Lirko holds it; a file that is not a journal at all gives no entries.
std::optional<JournalContents> readJournal(const QString& path);

} // namespace lirko::snapshot
