/*
 * Loads a packet from a file and saves a client dataset to one. load chooses the parser, a
 * matching preload or readPacket, and hands it to readPacketFile, wrapped so as to keep a copy of
 * refused content when that is asked for. save lets the writer read the dataset through a
 * PacketSource, with ProgressSource around it when a progress callback is set.
 */
#include "snapshot/DataSetPacketFile.h"

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/PacketFile.h"
#include "snapshot/PacketPreload.h"
#include "snapshot/PacketReader.h"
#include "snapshot/UnreadableCopy.h"

#include <utility>

namespace lirko::snapshot {
namespace {

// A client dataset's rows and change log as the writer reads them, without copying.
class ClientDataSetSource final : public PacketSource {
public:
    // The deleted rows are listed once, as pointers, so the dataset must outlive this source and
    // keep its rows unchanged while it is read.
    explicit ClientDataSetSource(const ClientDataSet& dataSet)
        : dataSet_(dataSet), deleted_(dataSet.deletedRows()) {}

    const std::vector<FieldDef>& fields() const override { return dataSet_.fieldDefs(); }
    int rowCount() const override { return dataSet_.storedCount(); }
    const Row& row(int index) const override { return dataSet_.storedRow(index); }
    int deletedCount() const override { return static_cast<int>(deleted_.size()); }
    const Row& deletedRow(int index) const override {
        return *deleted_[static_cast<std::size_t>(index)];
    }
    int lcid() const override { return dataSet_.lcid(); }
    QString statement() const override { return dataSet_.statement(); }

private:
    const ClientDataSet& dataSet_;
    std::vector<const Row*> deleted_;
};

} // namespace

DataPacket DataSetPacketFile::load(const QString& fileName) {
    const QString path = absoluteFileName(fileName);
    PacketParser parse = [](PacketInput& input) { return readPacket(input, ValueChecks::AsTyped); };
    if (preload_ != nullptr && path == preload_->path()) {
        // Cleared before parsing, so a preload serves one load at most, even if that load fails. A
        // load of another path leaves it in place.
        PacketPreload* preload = std::exchange(preload_, nullptr);
        parse = [preload](PacketInput& input) { return preload->packetFor(input); };
    }
    if (!keepUnreadable_)
        return readPacketFile(fileName, parse);
    return readPacketFile(fileName, [&parse, &path](PacketInput& input) {
        try {
            return parse(input);
        } catch (Exception& error) {
            // The very bytes refused, read again from the file still held open.
            error.setNote(keepUnreadableCopy(path, input.fromStart()));
            // Passes on the same exception object, with its own type and the note just set.
            throw;
        }
    });
}

void DataSetPacketFile::save(const ClientDataSet& dataSet, const QString& fileName,
                             DataPacketFormat format) {
    const ClientDataSetSource source(dataSet);
    if (writeProgress_)
        writePacketFile(ProgressSource(source, writeProgress_), fileName, format);
    else
        writePacketFile(source, fileName, format);
}

} // namespace lirko::snapshot
