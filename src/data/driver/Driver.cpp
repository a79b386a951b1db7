#include "data/driver/Driver.h"

namespace lirko {

// A driver without a layout of its own keeps each row as a finished record: no overlap, the
// same rows.
DbxStatus DriverStatement::fetchRows(FetchedRows& rows, int maxRows, const std::atomic<bool>& stop,
                                     bool& eof) {
    RecordWriter writer(static_cast<int>(columns().size()));
    return fetchEach(*this, rows, maxRows, stop, eof, [&] {
        if (const DbxStatus status = readRow(writer))
            return status;
        rows.records.push_back(writer.finish());
        return dbx::kSuccess;
    });
}

DbxStatus DriverStatement::decodeRow(const FetchedRows& rows, int index, RecordWriter& writer) {
    writer.assign(rows.records[static_cast<std::size_t>(index)]);
    return dbx::kSuccess;
}

} // namespace lirko
