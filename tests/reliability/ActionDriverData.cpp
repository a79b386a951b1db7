// The actions on the whole data: paste (with a header, a line the fields refuse, Cancel in the
// progress window), refresh, the snapshot written and read back, and the apply, also with a
// value the database refuses and with a failure at any one of its statements.
#include "ActionDriver.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RangeEdits.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/CancelAfter.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko::test {
namespace {

ModelRow rowOf(const Record& record) {
    ModelRow row;
    row.id = static_cast<int>(record.intValue(kId));
    if (!record.isNull(kName))
        row.name = std::string(record.bytesValue(kName));
    if (!record.isNull(kPay))
        row.pay = static_cast<int>(record.intValue(kPay));
    return row;
}

bool holdsValues(const Record& record, int id, const std::optional<std::string>& name,
                 std::optional<int> pay) {
    const ModelRow row = rowOf(record);
    return row.id == id && row.name == name && row.pay == pay;
}

} // namespace

// Lines of ID and NIMI from the current row on, as Ctrl+V pastes them.
void ActionDriver::paste() {
    const auto rows = model_.shown();
    const int start = std::max(0, model_.positionOf(model_.current));
    const int lines = 1 + pick(5);
    // A first line naming the fields (in another order); a line whose ID no integer field
    // takes; Cancel in the progress window after some rows.
    const bool header = chance(20);
    const int refused = chance(15) ? pick(lines) : -1;
    const int cancelAfter = chance(15) ? 1 + pick(lines) : 0;
    // Pasted into a selected range: one undo step, which a refused line takes back whole.
    const bool grouped = chance(30);
    struct Line {
        int row; // the stored row it goes to, -1 for a new one
        int id;
        std::optional<std::string> name;
    };
    std::vector<Line> planned;
    TextBlock block;
    if (header)
        block.push_back({QStringLiteral("NIMI"), QStringLiteral("ID")});
    for (int line = 0; line < lines; ++line) {
        const int position = start + line;
        const bool existing = position < static_cast<int>(rows.size());
        const int row = existing ? rows[static_cast<std::size_t>(position)] : -1;
        const int id = existing ? model_.data.rows[static_cast<std::size_t>(row)].id : nextId_++;
        std::optional<std::string> name;
        if (!chance(10))
            name = kWords[pick(static_cast<int>(std::size(kWords)))];
        const TextCell idCell = line == refused ? QStringLiteral("x") : QString::number(id);
        const TextCell nameCell = name ? TextCell(QString::fromStdString(*name)) : TextCell();
        block.push_back(header ? std::vector<TextCell>{nameCell, idCell}
                               : std::vector<TextCell>{idCell, nameCell});
        planned.push_back({row, id, name});
    }
    note("paste " + std::to_string(lines) + " lines at " + std::to_string(start + 1) +
         (header ? ", named columns" : "") +
         (refused >= 0 ? ", line " + std::to_string(refused + 1) + " refused" : "") +
         (cancelAfter ? ", cancelled after " + std::to_string(cancelAfter) : "") +
         (grouped ? ", into a range" : ""));

    const int run = cancelAfter ? std::min(cancelAfter, lines) : lines;
    const bool fails = refused >= 0 && refused < run;
    const int applied = fails ? refused : run;
    CancelAfter cancel(cancelAfter);
    try {
        const int column = header ? pick(3) : static_cast<int>(kId);
        const int pasted =
            grouped ? pasteIntoRange(ds(), {start, start + 1, column, column}, block,
                                     cancelAfter ? &cancel : nullptr)
                    : pasteRows(ds(), start + 1, column, block, cancelAfter ? &cancel : nullptr);
        EXPECT_FALSE(fails) << "the refused line was pasted";
        EXPECT_EQ(pasted, applied);
    } catch (const Exception& error) {
        EXPECT_TRUE(fails) << error.message().toStdString();
        EXPECT_EQ(error.message(), QStringLiteral("'x' is not a valid integer value"));
    }

    const std::size_t mark = model_.steps.size();
    int last = -1;
    for (int i = 0; i < applied; ++i) {
        const Line& line = planned[static_cast<std::size_t>(i)];
        if (line.row >= 0) {
            last = line.row;
            const ModelRow& row = model_.data.rows[static_cast<std::size_t>(last)];
            // A row that holds the pasted texts already is left as it is.
            if (row.name != line.name)
                model_.modify(last, line.name, row.pay);
        } else {
            ModelRow row;
            row.id = line.id;
            row.name = line.name;
            last = static_cast<int>(model_.data.rows.size());
            model_.insertAt(last, row);
        }
    }
    if (grouped && fails && model_.takeBackSince(mark))
        return;
    if (grouped)
        model_.groupSince(mark);
    // A refused line leaves the cursor on its row; a refused new row goes, and the cursor is
    // back where it was before that row was added.
    if (fails && planned[static_cast<std::size_t>(refused)].row >= 0)
        model_.current = planned[static_cast<std::size_t>(refused)].row;
    else if (last >= 0)
        model_.current = last;
    model_.follow();
}

void ActionDriver::refresh() {
    note("refresh");
    if (model_.changeCount() > 0) {
        try {
            ds().refresh();
            ADD_FAILURE() << "refresh with changes pending";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(
                error.message(),
                QStringLiteral("ClientDataSetLir: Must apply updates before refreshing data"));
        }
        return;
    }
    const int stored = model_.current;
    ds().refresh();
    model_.data = readDatabase();
    model_.steps.clear();
    model_.current =
        model_.data.rows.empty()
            ? -1
            : (stored < 0 ? 0 : std::min(stored, static_cast<int>(model_.data.rows.size()) - 1));
    model_.follow();
}

// The snapshot written at exit and read at the next start holds the rows and the change log
// with every old value: taken back whole, it holds what the database holds.
void ActionDriver::snapshot() {
    note("snapshot");
    snapshot::DataSetPacketFile format;
    const QString file = directory_.filePath(QStringLiteral("lir.xml"));
    ds().setPacketFile(&format);
    ds().saveToFile(file, DataPacketFormat::Xml);
    ClientDataSet loaded(QStringLiteral("ClientDataSetXML"));
    loaded.setPacketFile(&format);
    loaded.loadFromFile(file);
    if (loaded.storedCount() != static_cast<int>(model_.data.rows.size()) ||
        loaded.changeCount() != model_.changeCount()) {
        ADD_FAILURE() << "snapshot holds " << loaded.storedCount() << " rows, "
                      << loaded.changeCount() << " changes";
        return;
    }
    for (int i = 0; i < loaded.storedCount(); ++i) {
        if (!sameRow(loaded.storedRow(i).current, model_.data.rows[static_cast<std::size_t>(i)]))
            ADD_FAILURE() << "snapshot row " << i << " differs";
    }
    const auto log = loaded.changeLog();
    const auto expected = model_.log();
    for (std::size_t i = 0; i < log.size() && i < expected.size(); ++i) {
        const RowChange& change = *log[i]->change;
        const ModelEntry& entry = expected[i];
        if (entry.row < 0) {
            const auto deletion =
                std::find_if(model_.data.deleted.begin(), model_.data.deleted.end(),
                             [&entry](const ModelDeletion& d) { return d.id == entry.deletedId; });
            EXPECT_TRUE(change.status == RowStatus::Deleted &&
                        holdsValues(change.original, deletion->id, deletion->name, deletion->pay))
                << "snapshot log entry " << i << ": not the deletion of ID " << entry.deletedId;
            continue;
        }
        const ModelRow& row = model_.data.rows[static_cast<std::size_t>(entry.row)];
        if (row.status == ModelStatus::Inserted) {
            EXPECT_EQ(change.status, RowStatus::Inserted) << "snapshot log entry " << i;
        } else {
            EXPECT_TRUE(change.status == RowStatus::Modified &&
                        holdsValues(change.original, row.id, row.originalName, row.originalPay))
                << "snapshot log entry " << i << ": not the change of ID " << row.id;
        }
    }
    loaded.revertAll();
    std::vector<ModelRow> back;
    for (int i = 0; i < loaded.storedCount(); ++i)
        back.push_back(rowOf(loaded.storedRow(i).current));
    EXPECT_EQ(modelText(back), databaseText()) << "the snapshot taken back is not the database";
}

int ActionDriver::someMaxErrors() {
    static const int counts[] = {0, 0, -1, 1, 3};
    return counts[pick(static_cast<int>(std::size(counts)))];
}

void ActionDriver::apply() {
    const int maxErrors = someMaxErrors();
    note("apply, " + std::to_string(maxErrors) + " errors allowed");
    // With nothing to send the apply does nothing, and the undo steps stay.
    const bool sends = model_.changeCount() > 0;
    const int errors = ds().applyUpdates(maxErrors);
    if (errors != 0) {
        ADD_FAILURE() << "apply failed: " << ds().updateErrors().front().message.toStdString();
        return;
    }
    if (sends)
        model_.merge();
    const std::string held = databaseText();
    if (held != modelText(model_.data.rows))
        ADD_FAILURE() << "the database holds " << held << "\nthe model "
                      << modelText(model_.data.rows);
}

void ActionDriver::checkFailedApply(int errors, const std::string& before,
                                    const ModelEntry& entry) {
    if (errors != 1)
        ADD_FAILURE() << "the failed apply answered " << errors;
    if (databaseText() != before)
        ADD_FAILURE() << "a failed apply changed the database";
    if (entry.row >= 0)
        model_.current = entry.row;
    model_.follow();
}

// A pending row the database refuses (a trigger refuses the name FAIL): nothing is written,
// every change stays, the row that failed becomes current; taking the refused value back leaves
// the rest as it was.
void ActionDriver::refusedApply() {
    std::vector<int> candidates;
    for (int row : model_.shown()) {
        if (model_.data.rows[static_cast<std::size_t>(row)].status != ModelStatus::Unchanged)
            candidates.push_back(row);
    }
    if (candidates.empty())
        return;
    const int row = candidates[static_cast<std::size_t>(pick(static_cast<int>(candidates.size())))];
    const int maxErrors = someMaxErrors();
    note("apply refusing row " + std::to_string(row) + ", " + std::to_string(maxErrors) +
         " errors allowed");
    ds().setRecNo(model_.positionOf(row) + 1);
    ds().edit();
    ds().field(kName).setValue(Value{std::string("FAIL")});
    ds().post();
    model_.modify(row, std::string("FAIL"), model_.data.rows[static_cast<std::size_t>(row)].pay);
    const auto log = model_.log();
    const auto entry =
        std::find_if(log.begin(), log.end(), [row](const ModelEntry& e) { return e.row == row; });
    const std::string before = databaseText();
    checkFailedApply(ds().applyUpdates(maxErrors), before, *entry);
    const std::string mismatch = compare();
    if (!mismatch.empty())
        ADD_FAILURE() << "after the refused apply: " << mismatch;
    ds().undo();
    model_.undo();
}

// The statement at a random place of the apply fails (a trigger counts them): the apply writes
// nothing, whatever number of errors it allows, and the row of that statement becomes current.
void ActionDriver::failingStatement() {
    const auto log = model_.log();
    if (log.empty())
        return;
    const int at = pick(static_cast<int>(log.size()));
    const int maxErrors = someMaxErrors();
    note("apply failing at statement " + std::to_string(at + 1) + " of " +
         std::to_string(log.size()) + ", " + std::to_string(maxErrors) + " errors allowed");
    database_.run(
        {"delete from FAIL_AT", "insert into FAIL_AT values (" + std::to_string(at + 1) + ")"});
    database_.queryText("select gen_id(G_STATEMENT, -gen_id(G_STATEMENT, 0)) from RDB$DATABASE");
    const std::string before = databaseText();
    const int errors = ds().applyUpdates(maxErrors);
    database_.run1("delete from FAIL_AT");
    checkFailedApply(errors, before, log[static_cast<std::size_t>(at)]);
    if (!ds().updateErrors().empty()) {
        EXPECT_EQ(ds().updateErrors().front().logIndex, at);
    }
}

} // namespace lirko::test
