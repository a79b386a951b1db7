#pragma once

#include "data/dataset/DataPacket.h"

#include <QString>
#include <vector>

namespace lirko {

// One failed change-log entry as the resolver reports it.
struct UpdateError {
    int logIndex = -1; // position in the change log as handed to applyUpdates
    int response = 2;  // 1 = skip the row, 2 = abort the apply
    QString message;
    Record currentValues; // the row as the database holds it, when it could be read
};

// A row the apply wrote, as the database holds it afterwards (values it filled or worked out).
struct ReadBackRow {
    int logIndex = -1; // position in the change log as handed to applyUpdates
    Record values;     // every field of the row
};

struct ApplyResult {
    int errorCount = 0;
    std::vector<UpdateError> errors;
    std::vector<ReadBackRow> readBack; // only when no row failed
};

// Where a client dataset gets its rows and sends its changes. The dataset layer knows nothing
// of databases; the provider layer implements this over a query.
class DataProvider {
public:
    virtual ~DataProvider() = default;

    virtual QString name() const = 0;
    // count -1 = all rows, 0 = none; reset = start again from the beginning.
    virtual DataPacket getRecords(int count, bool reset, bool withMetaData) = 0;
    // A refresh: all rows anew, with reset, read under `fields`, the dataset's. The packet holds
    // the fields of the result; when they differ from `fields`, it holds no rows.
    virtual DataPacket refreshRecords(const std::vector<FieldDef>& fields) = 0;
    // The change log in order; the fields are the dataset's.
    virtual ApplyResult applyUpdates(const std::vector<FieldDef>& fields,
                                     const std::vector<const Row*>& changes, int maxErrors) = 0;
};

// Reads and writes whole packets as files; the snapshot layer provides it.
enum class DataPacketFormat { Binary, Xml };

class ClientDataSet;

class DataPacketFile {
public:
    virtual ~DataPacketFile() = default;
    // Raises EFOpenError, or EDBClient for content that is not a packet. An empty file gives a
    // packet with no fields.
    virtual DataPacket load(const QString& fileName) = 0;
    // Raises EFCreateError; never leaves a half-written file behind.
    virtual void save(const ClientDataSet& dataSet, const QString& fileName,
                      DataPacketFormat format) = 0;
};

} // namespace lirko
