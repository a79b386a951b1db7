#pragma once

// A plain model of what the user of the cached result set sees and has done: the rows in the
// order read with their change states and old values, the deletions, the undo steps, the filter
// and order of the rows shown, and the current row. It shares no code with the dataset.

#include "data/dataset/RowOrder.h"

#include <QCollator>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lirko::test {

enum ModelColumn { kId, kName, kPay };
enum class ModelStatus { Unchanged, Modified, Inserted };

struct ModelRow {
    int id = 0;
    std::optional<std::string> name;
    std::optional<int> pay;
    ModelStatus status = ModelStatus::Unchanged;
    // The values as last read or applied, for a revert (Modified).
    std::optional<std::string> originalName;
    std::optional<int> originalPay;
    // The entry's place in the change log: entries go to the database in this order.
    std::uint64_t sequence = 0;
};

// A row of the database deleted and not applied yet, with its values as read.
struct ModelDeletion {
    int id = 0;
    std::optional<std::string> name;
    std::optional<int> pay;
    std::uint64_t sequence = 0;
};

struct ModelData {
    std::vector<ModelRow> rows; // in the order read
    std::vector<ModelDeletion> deleted;
};

// One entry of the change log: a stored row, or a deletion (row -1).
struct ModelEntry {
    int row = -1;
    int deletedId = 0;
    std::uint64_t sequence = 0;
};

class Model {
public:
    ModelData data;
    struct Step {
        ModelData before;
        int index;
    };
    std::vector<Step> steps;       // undo history since the last load or apply
    int current = -1;              // stored index
    std::optional<QString> filter; // on filterColumn (-1: every column)
    int filterColumn = kName;
    int sortColumn = -1;
    SortDirection direction = SortDirection::None;
    QCollator collator;

    int changeCount() const;
    std::vector<ModelEntry> log() const; // in the order the apply sends it

    // Whether the row's text in the column (-1: any column) holds text, case ignored.
    static bool contains(const ModelRow& row, const QString& text, int column);
    bool matches(const ModelRow& row) const;
    // Whether stored row a goes before stored row b in the order shown (ties: the order read).
    bool before(int a, int b) const;
    std::vector<int> order() const; // every stored row, in the order shown
    std::vector<int> shown() const; // the rows shown
    int positionOf(int row) const;  // -1 when hidden

    // After the rows or the view changed: the current row stays when shown, else the first
    // shown row the order puts after it, else the last shown.
    void follow();
    // After rows were taken back: the row at the stored index (or the last) is current.
    void placeNear(int index);

    void modify(int row, std::optional<std::string> name, std::optional<int> pay);
    void insertAt(int index, ModelRow row);
    void remove(int row);
    bool revertRow(int row);
    bool undo();
    void revertAll();
    // The steps recorded since `mark` become one, as a command on a range is one undo step.
    void groupSince(std::size_t mark);
    // What was done since `mark` is taken back, as after a range command that failed: the
    // cursor goes near the first row taken back. False when nothing was done.
    bool takeBackSince(std::size_t mark);
    void merge();

private:
    void record(int index) { steps.push_back({data, index}); }
    std::uint64_t nextSequence_ = 1;
};

// The names the actions give rows; the filter and find texts are parts of them.
inline const char* const kWords[] = {"aino", "Bertta", "cecilia", "Liisa", "uusi", "Oskari",
                                     "eeva", "Aapo",   "ville",   "Xena",  "zeta", "Ilona"};

// Every row as "ID=NIMI/PALKKA", by ID: the text ActionDriver reads from the database.
std::string modelText(std::vector<ModelRow> rows);

} // namespace lirko::test
