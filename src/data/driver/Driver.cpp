#include "data/driver/Driver.h"

namespace lirko {

// A driver without a layout of its own keeps each row as a finished record: no overlap, the
// same rows.
DbxStatus DriverStatement::fetchRows(FetchedRows& rows, int maxRows, const std::atomic<bool>& stop,
                                     bool& eof) {
    eof = false;
    RecordWriter writer(static_cast<int>(columns().size()));
    while (rows.count < maxRows && !stop.load(std::memory_order_relaxed)) {
        if (const DbxStatus status = readRow(writer))
            return status;
        rows.records.push_back(writer.finish());
        ++rows.count;
        if (const DbxStatus status = next(eof))
            return status;
        if (eof)
            break;
    }
    return dbx::kSuccess;
}

DbxStatus DriverStatement::decodeRow(const FetchedRows& rows, int index, RecordWriter& writer) {
    writer.assign(rows.records[static_cast<std::size_t>(index)]);
    return dbx::kSuccess;
}

} // namespace lirko
