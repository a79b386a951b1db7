#pragma once

#include "data/dataset/TextBlock.h"

#include <QString>
#include <vector>

namespace lirko {

class ClientDataSet;
struct FieldDef;
class ProgressSink;

// What an import does with lines of cells (the records of a file).
struct ImportPlan {
    // The field each column of a line goes into, -1 for a column left out. Columns past the end
    // are left out; a line with fewer cells leaves the rest of its fields as they are.
    std::vector<int> fields;
    // Each column's name for messages (the file's header), empty for "column N".
    std::vector<QString> columnNames;
    // Off: every line becomes a new row. On: a line whose key fields hold the values of a row
    // shown (or of a line imported before it) changes that row, every other line is a new row.
    bool updateByKey = false;
    std::vector<int> keyFields;
    // On: a line that fails is left out and counted; off: the first failure imports nothing.
    bool skipFailedLines = false;
    // The rows before it are not imported (1 for a header line): the file's records are taken as
    // they were read, without a copy.
    std::size_t firstRow = 0;
};

struct ImportResult {
    int added = 0;
    int updated = 0;
    int skipped = 0;
    QString firstSkipped; // the message of the first line left out
    bool cancelled = false;
};

// The fields a header line names, column by column (-1 where none): a name in double quotes (as
// SQL delimits it, a quote inside doubled) is matched exactly, any other without regard to case.
// A field a column before took already is not taken again.
std::vector<int> fieldsNamed(const std::vector<FieldDef>& fields,
                             const std::vector<TextCell>& header);

// Imports the lines into the dataset as pending changes: each cell set as typing sets it (a
// binary field takes its bytes in base64, as the CSV export writes them), each line posted. All
// of it is one step for undo, and the bound controls hear of it once, at its end. `lines` gives
// the file's line of each row, for messages.
//
// A line that fails, without skipFailedLines, takes back every line imported before it and
// raises EConvertError "Line N, column C: <the field's error>" (or "Line N: ..." when the error
// is the line's, such as a required field left NULL). With a progress sink each line is a step;
// Cancel takes back every line and reports cancelled.
ImportResult importRows(ClientDataSet& dataSet, const TextBlock& rows,
                        const std::vector<int>& lines, const ImportPlan& plan,
                        ProgressSink* progress = nullptr);

} // namespace lirko
