/*
 * Works out what the dataset should hold and show after each action of the driver. An edit first
 * saves a copy of all rows and deletions as an undo step, then changes the data; taking back puts
 * such a copy in place again. The rows shown are not stored but sorted and filtered anew on each
 * call, so a changed filter or order takes effect at once. Rows are named by their stored index,
 * which shifts when a row before them is inserted or removed. Edits leave the current row to the
 * caller, who sets it and calls follow().
 */
#include "ActionModel.h"

#include <algorithm>

namespace lirko::test {

int Model::changeCount() const {
    int count = static_cast<int>(data.deleted.size());
    for (const ModelRow& row : data.rows)
        count += row.status != ModelStatus::Unchanged ? 1 : 0;
    return count;
}

// A row changed twice keeps the number of its first change: modify row 2, delete ID 7, modify row
// 2 again, and row 2 still comes first. Numbers do not repeat, as undo leaves nextSequence_ where
// it is.
std::vector<ModelEntry> Model::log() const {
    std::vector<ModelEntry> entries;
    for (std::size_t i = 0; i < data.rows.size(); ++i) {
        if (data.rows[i].status != ModelStatus::Unchanged)
            entries.push_back({static_cast<int>(i), 0, data.rows[i].sequence});
    }
    for (const ModelDeletion& deletion : data.deleted)
        entries.push_back({-1, deletion.id, deletion.sequence});
    std::sort(entries.begin(), entries.end(),
              [](const ModelEntry& a, const ModelEntry& b) { return a.sequence < b.sequence; });
    return entries;
}

// A NULL name or pay matches no text. A column other than kName searches all three fields, so "10"
// finds ID 10 and also a pay of 1000.
bool Model::contains(const ModelRow& row, const QString& text, int column) {
    const auto has = [&text](const QString& shown) {
        return shown.contains(text, Qt::CaseInsensitive);
    };
    const bool name = row.name && has(QString::fromStdString(*row.name));
    if (column == kName)
        return name;
    return name || has(QString::number(row.id)) || (row.pay && has(QString::number(*row.pay)));
}

bool Model::matches(const ModelRow& row) const {
    return !filter || filter->isEmpty() || contains(row, *filter, filterColumn);
}

bool Model::before(int a, int b) const {
    if (direction != SortDirection::None) {
        const ModelRow& x = data.rows[static_cast<std::size_t>(a)];
        const ModelRow& y = data.rows[static_cast<std::size_t>(b)];
        int order = 0;
        // NULL goes first in either direction.
        bool nullOrder = false;
        // Sets the flag even when both are NULL; it keeps the descending branch below from turning
        // the order round. Pays NULL, 1000 and 1200 go descending as NULL, 1200, 1000.
        const auto nulls = [&nullOrder](bool nullX, bool nullY) {
            nullOrder = true;
            return nullX == nullY ? 0 : (nullX ? -1 : 1);
        };
        if (sortColumn == kId) {
            order = (x.id > y.id) - (x.id < y.id);
        } else if (sortColumn == kName) {
            if (!x.name || !y.name) {
                order = nulls(!x.name, !y.name);
            } else {
                order = collator.compare(QString::fromStdString(*x.name),
                                         QString::fromStdString(*y.name));
                order = (order > 0) - (order < 0);
            }
        } else {
            order =
                !x.pay || !y.pay ? nulls(!x.pay, !y.pay) : (*x.pay > *y.pay) - (*x.pay < *y.pay);
        }
        if (direction == SortDirection::Descending && !nullOrder)
            order = -order;
        if (order != 0)
            return order < 0;
    }
    // Equal rows, and all rows when there is no direction, fall back on the stored index, so two
    // different rows never tie.
    return a < b;
}

std::vector<int> Model::order() const {
    std::vector<int> all(data.rows.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    std::stable_sort(all.begin(), all.end(), [this](int a, int b) { return before(a, b); });
    return all;
}

std::vector<int> Model::shown() const {
    std::vector<int> rows;
    for (int row : order()) {
        if (matches(data.rows[static_cast<std::size_t>(row)]))
            rows.push_back(row);
    }
    return rows;
}

int Model::positionOf(int row) const {
    const auto rows = shown();
    const auto at = std::find(rows.begin(), rows.end(), row);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

void Model::follow() {
    const auto rows = shown();
    if (rows.empty()) {
        current = -1;
        return;
    }
    // Must come before before(), which would index the rows with this value.
    if (current < 0 || current >= static_cast<int>(data.rows.size())) {
        current = current < 0 ? rows.front() : rows.back();
        return;
    }
    if (positionOf(current) >= 0)
        return;
    // The rows come in display order, so the first match is the nearest after the hidden row. With
    // rows 0 to 4 unsorted, 1 and 4 shown and 2 current, row 4 is taken; if only 0 and 1 were
    // shown, the last line would give 1.
    for (int row : order()) {
        if (before(current, row) && matches(data.rows[static_cast<std::size_t>(row)])) {
            current = row;
            return;
        }
    }
    current = rows.back();
}

void Model::placeNear(int index) {
    // The empty case is apart because clamp needs its upper bound not below the lower. Index 5
    // with 3 rows left gives 2.
    current = data.rows.empty() ? -1 : std::clamp(index, 0, static_cast<int>(data.rows.size()) - 1);
    follow();
}

void Model::modify(int row, std::optional<std::string> name, std::optional<int> pay) {
    ModelRow& r = data.rows[static_cast<std::size_t>(row)];
    // Values the row holds already are no change: no entry, no step.
    if (r.name == name && r.pay == pay)
        return;
    record(row);
    // Old values and the number are taken on the first change only, so a revert goes back to the
    // values read or applied. An inserted row stays Inserted, having no such values.
    if (r.status == ModelStatus::Unchanged) {
        r.status = ModelStatus::Modified;
        r.originalName = r.name;
        r.originalPay = r.pay;
        r.sequence = nextSequence_++;
    }
    r.name = std::move(name);
    r.pay = pay;
}

void Model::insertAt(int index, ModelRow row) {
    row.status = ModelStatus::Inserted;
    row.sequence = nextSequence_++;
    data.rows.insert(data.rows.begin() + index, std::move(row));
    // Recorded after the insertion, so the copy holds the new row too and must lose it again.
    record(index);
    // The step restores the rows before the insertion.
    steps.back().before.rows.erase(steps.back().before.rows.begin() + index);
}

void Model::remove(int row) {
    record(row);
    const ModelRow& r = data.rows[static_cast<std::size_t>(row)];
    // A modified row is deleted with its values as read, at its place in the log; a row
    // inserted since the last apply leaves nothing to send.
    if (r.status == ModelStatus::Unchanged)
        data.deleted.push_back({r.id, r.name, r.pay, nextSequence_++});
    else if (r.status == ModelStatus::Modified)
        data.deleted.push_back({r.id, r.originalName, r.originalPay, r.sequence});
    // Last, because r refers to the row erased here. Later rows move down by one, so a caller
    // removing several goes from the highest index.
    data.rows.erase(data.rows.begin() + row);
}

bool Model::revertRow(int row) {
    if (data.rows[static_cast<std::size_t>(row)].status == ModelStatus::Unchanged)
        return false;
    // Taking a row back is an undo step of its own, and undo brings the change back.
    record(row);
    ModelRow& r = data.rows[static_cast<std::size_t>(row)];
    if (r.status == ModelStatus::Inserted) {
        data.rows.erase(data.rows.begin() + row);
    } else {
        r.name = r.originalName;
        r.pay = r.originalPay;
        r.status = ModelStatus::Unchanged;
        r.sequence = 0;
    }
    // After an inserted row is gone, this index names the row that followed it, or is past the end
    // and gets clamped.
    placeNear(row);
    return true;
}

bool Model::undo() {
    if (steps.empty())
        return false;
    Step step = std::move(steps.back());
    steps.pop_back();
    data = std::move(step.before);
    placeNear(step.index);
    return true;
}

void Model::revertAll() {
    if (steps.empty())
        return;
    // The oldest step holds the data before every recorded edit, so the later ones can be dropped
    // unread.
    Step first = std::move(steps.front());
    steps.clear();
    data = std::move(first.before);
    placeNear(first.index);
}

// The caller reads steps.size() as mark before the command. With mark 2 and 5 steps, 3 remain, and
// one undo takes back the whole command; with one step or none nothing changes.
void Model::groupSince(std::size_t mark) {
    if (steps.size() > mark + 1)
        steps.resize(mark + 1); // the first step holds the rows as they were before them all
}

bool Model::takeBackSince(std::size_t mark) {
    if (steps.size() <= mark)
        return false;
    // Read before the resize drops this step. No step remains for the command, so a later undo
    // reaches what came before it.
    const int index = steps[mark].index;
    data = std::move(steps[mark].before);
    steps.resize(mark);
    placeNear(index);
    return true;
}

void Model::merge() {
    for (ModelRow& row : data.rows) {
        row.status = ModelStatus::Unchanged;
        row.sequence = 0;
    }
    data.deleted.clear();
    // The saved copies describe rows before the apply, so undo does not reach back past it.
    steps.clear();
}

// Sorts its own copy by ID, so that texts compare equal whatever order the rows are stored in. A
// row without name and pay reads 2=<null>/<null>.
std::string modelText(std::vector<ModelRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    std::string text;
    for (const ModelRow& row : rows) {
        if (!text.empty())
            text += ',';
        text += std::to_string(row.id) + '=' + row.name.value_or("<null>") + '/' +
                (row.pay ? std::to_string(*row.pay) : std::string("<null>"));
    }
    return text;
}

} // namespace lirko::test
