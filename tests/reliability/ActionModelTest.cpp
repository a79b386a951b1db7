// The cached result set driven by long seeded sequences of what a user can do, beside a plain
// model of the rows, the change log, the undo steps, the view and the current row. After every
// step the dataset must show what the model says: the rows, the rows shown (filtered and
// sorted), the current row, the change count; after an apply the database holds exactly the
// model's rows, and an apply that fails changes nothing.
//
// LIRKO_MODEL_SEED and LIRKO_MODEL_STEPS choose another run (docs/reliability.md).
#include "DataChain.h"
#include "core/Exceptions.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RowSearch.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/TestDatabase.h"

#include <QCollator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>

namespace lirko {
namespace {

// The values double as field indexes of the dataset: they go straight to field(), setSort(),
// setFilter() and the Record accessors, so their order has to match the columns that "select *
// from LIR" returns.
enum Column { kId, kName, kPay };
// A deleted row has no status, because it leaves the vector. Only ModelData::deleted remembers it.
enum class Status { Unchanged, Modified, Inserted };

struct ModelRow {
    int id = 0;
    std::optional<std::string> name;
    std::optional<int> pay;
    Status status = Status::Unchanged;
    // The values as last read or applied, for a revert.
    std::optional<std::string> originalName;
    // The two originals mean something only while the status is Modified. The first modify() after
    // a load or apply fills them, and later edits leave them alone.
    std::optional<int> originalPay;

    bool sameValues(const ModelRow& other) const {
        return id == other.id && name == other.name && pay == other.pay;
    }
};

// This is the part an undo step copies whole. The filter, the sort and the current row stay
// outside it, so an undo keeps the view as it is now.
struct ModelData {
    std::vector<ModelRow> rows; // in the order read
    // Removing a row that was only inserted does not count here, since the database never held it.
    int deleted = 0;            // rows of the database deleted and not applied
};

// What the user sees and does, without any of the dataset's code.
class Model {
public:
    ModelData data;
    // The step holds a full copy of the rows and the stored index where the change happened.
    // undo() uses that index to choose the current row.
    struct Step {
        ModelData before;
        int index;
    };
    // The front step holds the rows as they were before the first change since the last load or
    // apply, which is what revertAll() goes back to.
    std::vector<Step> steps;       // undo history since the last load or apply
    // An index into data.rows, not a position in the view; positionOf() converts it. It is -1 when
    // no row is shown.
    int current = -1;              // stored index
    std::optional<QString> filter; // on NIMI
    int sortColumn = -1;
    SortDirection direction = SortDirection::None;
    QCollator collator;

    // Counts rows, not edits: a row changed three times adds one, and an inserted row edited later
    // still adds one. A row set back by hand to its old values stays Modified and still counts.
    int changeCount() const {
        int count = data.deleted;
        for (const ModelRow& row : data.rows)
            count += row.status != Status::Unchanged ? 1 : 0;
        return count;
    }

    // A null name matches only when there is no filter text, so any non-empty filter hides that
    // row.
    bool matches(const ModelRow& row) const {
        if (!filter || filter->isEmpty())
            return true;
        return row.name && QString::fromStdString(*row.name).contains(*filter, Qt::CaseInsensitive);
    }

    // Negative when a goes first; ties by the order read.
    bool before(int a, int b) const {
        if (direction != SortDirection::None) {
            const ModelRow& x = data.rows[static_cast<std::size_t>(a)];
            const ModelRow& y = data.rows[static_cast<std::size_t>(b)];
            int order = 0;
            // Null ranks before any value and two nulls are equal. The caller must not negate this
            // result.
            const auto nulls = [](bool nullX, bool nullY) {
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
                order = !x.pay || !y.pay ? nulls(!x.pay, !y.pay)
                                         : (*x.pay > *y.pay) - (*x.pay < *y.pay);
            }
            // True when a null took part in the comparison. The descending branch then leaves the
            // order alone, so nulls come first in both directions: pays 1075, null and 1300 sorted
            // descending give null, 1300, 1075.
            const bool nullOrder = sortColumn == kName  ? (!x.name || !y.name)
                                   : sortColumn == kPay ? (!x.pay || !y.pay)
                                                        : false;
            if (direction == SortDirection::Descending && !nullOrder)
                order = -order;
            if (order != 0)
                return order < 0;
        }
        // Ties fall back to the stored index whatever the direction, so a descending sort does not
        // reverse equal rows. It also makes the order strict and total, which follow() needs to
        // find the rows after a hidden one.
        return a < b;
    }

    // Sorts every stored row, hidden ones included. follow() needs the place of a current row that
    // the filter has just hidden, and shown() cannot give it.
    std::vector<int> order() const {
        std::vector<int> all(data.rows.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        std::stable_sort(all.begin(), all.end(), [this](int a, int b) { return before(a, b); });
        return all;
    }

    std::vector<int> shown() const {
        std::vector<int> rows;
        for (int row : order()) {
            if (matches(data.rows[static_cast<std::size_t>(row)]))
                rows.push_back(row);
        }
        return rows;
    }

    // Zero-based, so the dataset's recNo is one more. Gives -1 for a hidden row and for a current
    // of -1.
    int positionOf(int row) const {
        const auto rows = shown();
        const auto at = std::find(rows.begin(), rows.end(), row);
        return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    }

    // After the rows or the view changed: the current row stays when shown, else the first
    // shown row the order puts after it, else the last shown.
    void follow() {
        const auto rows = shown();
        if (rows.empty()) {
            current = -1;
            return;
        }
        // A current of -1 means nothing was shown before, so the first shown row is taken. An
        // index past the end is left over from removed rows and leads to the last shown row.
        if (current < 0 || current >= static_cast<int>(data.rows.size())) {
            current = current < 0 ? rows.front() : rows.back();
            return;
        }
        if (positionOf(current) >= 0)
            return;
        // With no sort, rows 0, 1 and 4 shown and a hidden current row 2, the walk stops at 4. Had
        // the hidden row been 5, nothing would follow it and the last shown row, 4, would be
        // taken.
        for (int row : order()) {
            if (before(current, row) && matches(data.rows[static_cast<std::size_t>(row)])) {
                current = row;
                return;
            }
        }
        current = rows.back();
    }

    // Copies the data as it stands, so it has to run before the change it records. insertAt() is
    // the exception and corrects its copy afterwards.
    void record(int index) { steps.push_back({data, index}); }

    // The index is first clamped to the stored rows and then moved by follow() if that row is
    // hidden. Undoing an append at index 12 leaves 12 rows, so the clamp gives 11.
    void placeNear(int index) {
        current =
            data.rows.empty() ? -1 : std::clamp(index, 0, static_cast<int>(data.rows.size()) - 1);
        follow();
    }

    void modify(int row, std::optional<std::string> name, std::optional<int> pay) {
        record(row);
        ModelRow& r = data.rows[static_cast<std::size_t>(row)];
        // Only an unchanged row saves its originals. A second edit would otherwise overwrite them
        // with values never applied, and an inserted row has to stay Inserted because it has
        // nothing to go back to.
        if (r.status == Status::Unchanged) {
            r.status = Status::Modified;
            r.originalName = r.name;
            r.originalPay = r.pay;
        }
        r.name = std::move(name);
        r.pay = pay;
    }

    // The index may equal the number of rows, which appends. Stored indexes at or after it shift
    // by one, and current is not adjusted, so the caller has to set it.
    void insertAt(int index, ModelRow row) {
        row.status = Status::Inserted;
        data.rows.insert(data.rows.begin() + index, std::move(row));
        record(index);
        // The step restores the rows before the insertion.
        steps.back().before.rows.erase(steps.back().before.rows.begin() + index);
    }

    // The status must be read before the row is erased. Deleting an unchanged row raises the
    // change count by one, a modified one leaves it equal (one status less, one deletion more),
    // and an inserted one lowers it. The caller sets current.
    void remove(int row) {
        record(row);
        if (data.rows[static_cast<std::size_t>(row)].status != Status::Inserted)
            ++data.deleted;
        data.rows.erase(data.rows.begin() + row);
    }

    bool undo() {
        if (steps.empty())
            return false;
        Step step = std::move(steps.back());
        steps.pop_back();
        data = std::move(step.before);
        placeNear(step.index);
        return true;
    }

    // Each row keeps its present values as the new baseline. Old originals may stay behind,
    // because the next modify() of an unchanged row overwrites them.
    void merge() {
        for (ModelRow& row : data.rows)
            row.status = Status::Unchanged;
        data.deleted = 0;
        steps.clear();
    }
};

// A word must not contain a comma, since readDatabase() splits the rows there, nor be "<null>",
// which it reads as null. It must also fit the varchar(20) column and differ from "FAIL", which
// the trigger refuses. The mixed case exercises the collation and the case-insensitive matching.
const char* const kWords[] = {"aino", "Bertta", "cecilia", "Liisa", "uusi", "Oskari",
                              "eeva", "Aapo",   "ville",   "Xena",  "zeta", "Ilona"};

// Gives text such as "1=Oskari/1075,2=zeta/1150". The coalesce calls are needed because
// concatenating a null makes the whole item null, and list() would then drop the row.
std::string rowsQuery() {
    return "select list(ID || '=' || coalesce(NIMI, '<null>') || '/' || "
           "coalesce(PALKKA, '<null>'), ',') from (select * from LIR order by ID)";
}

// Takes a copy because it sorts: inserted rows sit anywhere in the stored order, while the query
// lists them by ID. The format must stay identical to that of rowsQuery(), as apply() compares the
// two texts directly.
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

// Each step goes through act(), which performs one action on the dataset and the same one on the
// model, and then through compare(), which checks all visible state. An action has to finish both
// sides before it returns, or the next comparison reports a difference that is only the test's
// own.
class ActionModel {
public:
    ActionModel(unsigned seed, test::TestDatabase& database)
        : random_(seed), database_(database),
          chain_(database.path(), QStringLiteral("unused"),
                 QStringLiteral("select * from LIR order by ID")) {
        // The dataset and the model read the same table separately, both ordered by ID, so a
        // stored index names the same row on both sides from the start. Everything later relies on
        // that pairing.
        chain_.dataSet.open();
        model_.data = readDatabase();
        model_.current = model_.data.rows.empty() ? -1 : 0;
        nextId_ = 1000;
    }

    // Runs steps; stops at the first mismatch and says which steps led to it.
    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            act();
            // The checks inside an action only record a failure and the run goes on. Only a
            // mismatch found here ends it, since every later step would differ as well.
            const std::string mismatch = compare();
            if (!mismatch.empty()) {
                std::ostringstream trail;
                for (const std::string& done : trail_)
                    trail << "\n  " << done;
                ADD_FAILURE() << "step " << step << ": " << mismatch
                              << "\nlast steps:" << trail.str();
                return;
            }
        }
    }

private:
    // The count must be at least 1. All choices draw from one generator, so adding, removing or
    // reordering a draw changes every later step of a given seed. The distribution's algorithm is
    // left to the standard library, so a seed may give another sequence with another library.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    std::optional<std::string> someName() {
        if (chance(10))
            return std::nullopt;
        return std::string(kWords[pick(static_cast<int>(std::size(kWords)))]);
    }
    // Values run from 1000 to 1975 in steps of 25. With only 40 of them, equal pays turn up and
    // test how ties are sorted.
    std::optional<int> somePay() {
        if (chance(15))
            return std::nullopt;
        return 1000 + pick(40) * 25;
    }

    // Actions call this before touching the dataset, so the trail already names the step that
    // fails. Only the last 25 entries are kept.
    void note(std::string text) {
        trail_.push_back(std::move(text));
        if (trail_.size() > 25)
            trail_.pop_front();
    }

    ClientDataSet& ds() { return chain_.dataSet; }

    ModelData readDatabase() const {
        ModelData data;
        std::istringstream all(database_.queryText(rowsQuery()));
        std::string item;
        while (std::getline(all, item, ',')) {
            ModelRow row;
            // The first '=' and the last '/' delimit the name, so "4=ville/<null>" gives ID 4,
            // name "ville" and a pay left empty. Every row starts as Unchanged.
            const auto eq = item.find('=');
            const auto slash = item.rfind('/');
            row.id = std::stoi(item.substr(0, eq));
            const std::string name = item.substr(eq + 1, slash - eq - 1);
            const std::string pay = item.substr(slash + 1);
            if (name != "<null>")
                row.name = name;
            if (pay != "<null>")
                row.pay = std::stoi(pay);
            data.rows.push_back(row);
        }
        return data;
    }

    // The dataset must already be in an edit or insert; posting or cancelling is left to the
    // caller.
    void setValues(const std::optional<std::string>& name, std::optional<int> pay) {
        if (name)
            ds().field(kName).setValue(Value{*name});
        else
            ds().field(kName).clear();
        if (pay)
            ds().field(kPay).setValue(Value{std::int64_t{*pay}});
        else
            ds().field(kPay).clear();
    }

    void act() {
        // The gaps between the thresholds are percentages: 14 for a plain edit, 8 for an edit
        // followed by next, 5 for the failing apply. When no row is shown, a roll that needs one
        // falls through to the next branch that does not: 5 becomes an insert, 35 an undo and 45 a
        // revert of everything. The thresholds must therefore stay ascending.
        const int roll = pick(100);
        const bool rowShown = model_.current >= 0;
        if (roll < 14 && rowShown)
            edit(false);
        else if (roll < 22 && rowShown)
            edit(true);
        else if (roll < 28)
            insert(false);
        else if (roll < 32)
            insert(true);
        else if (roll < 38 && rowShown)
            remove();
        else if (roll < 44)
            undo();
        else if (roll < 47 && rowShown)
            revertRow();
        else if (roll < 48)
            revertAll();
        else if (roll < 54)
            sort();
        else if (roll < 60)
            filter();
        else if (roll < 72)
            move();
        else if (roll < 75)
            find();
        else if (roll < 82)
            paste();
        else if (roll < 84)
            cancelled();
        else if (roll < 86)
            refresh();
        else if (roll < 88)
            snapshot();
        else if (roll < 95)
            apply();
        else
            failingApply();
    }

    // An edit of the current row, posted by the navigator's post or by Down (the row that
    // followed it in the view before the edit becomes current).
    void edit(bool thenDown) {
        const int row = model_.current;
        const auto name =
            chance(50) ? someName() : model_.data.rows[static_cast<std::size_t>(row)].name;
        const auto pay =
            chance(50) ? somePay() : model_.data.rows[static_cast<std::size_t>(row)].pay;
        note(std::string(thenDown ? "edit then next: " : "edit: ") + "row " + std::to_string(row) +
             " name " + name.value_or("<null>") + " pay " +
             (pay ? std::to_string(*pay) : "<null>"));
        // The end flag and the shown rows are taken before the edit, because the edited row may
        // move or vanish from the view when it is posted.
        const bool eof = ds().eof();
        const auto shownBefore = model_.shown();
        const int position = model_.positionOf(row);
        ds().edit();
        setValues(name, pay);
        if (thenDown)
            ds().next();
        else
            ds().post();
        model_.modify(row, name, pay);
        model_.follow();
        // Overrides follow(). With stored rows 4, 2, 7 shown, editing row 4 and going down makes
        // row 2 current, wherever row 4 is sorted afterwards. The saved indexes remain valid
        // because an edit does not shift stored rows.
        if (thenDown && !eof && position + 1 < static_cast<int>(shownBefore.size()))
            model_.current = shownBefore[static_cast<std::size_t>(position) + 1];
    }

    void insert(bool atEnd) {
        ModelRow row;
        // The number is used up even if the insertion is undone later, so no two inserted rows
        // share a key and apply() can expect no errors.
        row.id = nextId_++;
        row.name = someName();
        row.pay = somePay();
        note(std::string(atEnd ? "append " : "insert ") + std::to_string(row.id));
        atEnd ? ds().append() : ds().insert();
        ds().field(kId).setValue(Value{std::int64_t{row.id}});
        setValues(row.name, row.pay);
        ds().post();
        // A new row goes before the current one in the order read; appended, after the last.
        int index = std::max(model_.current, 0);
        if (atEnd)
            index = static_cast<int>(model_.data.rows.size());
        model_.insertAt(index, row);
        // The new row becomes current first, and follow() then moves on if the filter hides it,
        // for example the name "aino" under the filter "x".
        model_.current = index;
        model_.follow();
    }

    void remove() {
        note("delete row " + std::to_string(model_.current));
        // The position in the view is what survives a deletion, as stored indexes after the row
        // shift down. Deleting position 1 of 4 makes the row that slides into position 1 current;
        // deleting position 3 gives position 2.
        const int position = model_.positionOf(model_.current);
        ds().deleteRecord();
        model_.remove(model_.current);
        const auto rows = model_.shown();
        model_.current = rows.empty() ? -1
                                      : rows[static_cast<std::size_t>(
                                            std::min(position, static_cast<int>(rows.size()) - 1))];
    }

    void undo() {
        note("undo");
        // Both sides are undone whatever the first one answers, so they stay in step even when the
        // answers differ.
        const bool undone = ds().undo();
        if (undone != model_.undo())
            ADD_FAILURE() << "undo answered " << undone;
    }

    void revertRow() {
        note("revert row " + std::to_string(model_.current));
        const int row = model_.current;
        const ModelRow& r = model_.data.rows[static_cast<std::size_t>(row)];
        const bool expected = r.status != Status::Unchanged;
        const bool reverted = ds().revertRow();
        if (reverted != expected)
            ADD_FAILURE() << "revert row answered " << reverted;
        if (!expected)
            return;
        // Reverting a row is itself a step that undo takes back, so the state is recorded before
        // the row changes. Recording copies the rows without moving them, so the reference r stays
        // valid.
        model_.record(row);
        if (r.status == Status::Inserted) {
            model_.data.rows.erase(model_.data.rows.begin() + row);
        } else {
            ModelRow& changed = model_.data.rows[static_cast<std::size_t>(row)];
            changed.name = changed.originalName;
            changed.pay = changed.originalPay;
            changed.status = Status::Unchanged;
        }
        model_.placeNear(row);
    }

    void revertAll() {
        note("revert all");
        ds().revertAll();
        if (model_.steps.empty())
            return;
        // Returns to the state before the oldest step and drops all steps, so this cannot be
        // undone. With no steps the model stays as it is, including its current row.
        Model::Step first = std::move(model_.steps.front());
        model_.steps.clear();
        model_.data = std::move(first.before);
        model_.placeNear(first.index);
    }

    void sort() {
        const int column = pick(3);
        const auto direction = static_cast<SortDirection>(pick(3));
        note("sort " + std::to_string(column) + " " + std::to_string(static_cast<int>(direction)));
        ds().setSort(column, direction);
        // Sorting changes positions but not stored indexes, so the current row stays the same row
        // at a new place in the view.
        model_.sortColumn = direction == SortDirection::None ? -1 : column;
        model_.direction = direction;
        model_.follow();
    }

    void filter() {
        static const char* const texts[] = {"", "a", "i", "e", "li", "x", "o"};
        const QString text = QString::fromLatin1(texts[pick(static_cast<int>(std::size(texts)))]);
        note("filter '" + text.toStdString() + "'");
        ds().setFilter(text, kName);
        model_.filter = text;
        // Hiding the current row moves it as follow() describes. If a filter hides everything,
        // current becomes -1, and the next filter that shows rows starts at the first of them.
        model_.follow();
    }

    void move() {
        const auto rows = model_.shown();
        const int count = static_cast<int>(rows.size());
        const int kind = pick(5);
        const int position = model_.positionOf(model_.current);
        if (kind == 0) {
            note("first");
            ds().first();
            model_.current = count ? rows.front() : -1;
        } else if (kind == 1) {
            note("last");
            ds().last();
            model_.current = count ? rows.back() : -1;
        } else if (kind == 2 && count > 0) {
            const int recNo = 1 + pick(count);
            note("recNo " + std::to_string(recNo));
            ds().setRecNo(recNo);
            model_.current = rows[static_cast<std::size_t>(recNo) - 1];
        } else {
            const int distance = pick(7) - 3;
            note("moveBy " + std::to_string(distance));
            // Read before the move, because moving may change the flags. A set flag means a
            // further move in that direction does nothing.
            const bool bof = ds().bof();
            const bool eof = ds().eof();
            ds().moveBy(distance);
            // The test for an empty view also protects the clamp below, whose upper bound would be
            // -1. With 5 rows shown, position 3 and distance 3, the clamp turns 6 into 4.
            if (distance == 0 || (distance > 0 && eof) || (distance < 0 && bof) || count == 0)
                return;
            model_.current =
                rows[static_cast<std::size_t>(std::clamp(position + distance, 0, count - 1))];
        }
    }

    void find() {
        static const char* const texts[] = {"a", "li", "e", "zz"};
        const QString text = QString::fromLatin1(texts[pick(static_cast<int>(std::size(texts)))]);
        note("find '" + text.toStdString() + "'");
        const SearchMatch match =
            findRow(ds(), ds().view(), ds().recNo() - 1, SearchDirection::Forward, text, kName);
        if (match.position >= 0)
            ds().setRecNo(match.position + 1);
        const auto rows = model_.shown();
        const int count = static_cast<int>(rows.size());
        const int from = model_.positionOf(model_.current);
        // Starts after the current row and wraps, checking the current row last: from position 3
        // of 5 the order is 4, 0, 1, 2, 3. Without a current row it starts at 0. An empty view
        // never enters the loop, so there is no division by zero, and without a match current
        // stays.
        for (int seen = 1; seen <= count; ++seen) {
            const int at = ((from < 0 ? -1 : from) + seen) % count;
            const ModelRow& row =
                model_.data.rows[static_cast<std::size_t>(rows[static_cast<std::size_t>(at)])];
            if (row.name && QString::fromStdString(*row.name).contains(text, Qt::CaseInsensitive)) {
                model_.current = rows[static_cast<std::size_t>(at)];
                return;
            }
        }
    }

    // Lines of ID and NIMI from the current row on, as Ctrl+V pastes them.
    void paste() {
        const auto rows = model_.shown();
        const int start = std::max(0, model_.positionOf(model_.current));
        const int lines = 1 + pick(4);
        TextBlock block;
        std::vector<int> targets;
        // The target rows are fixed before anything is pasted, since a pasted name can re-sort or
        // hide a row. With 3 rows shown and the last one current, 4 lines overwrite one row and
        // add three. A line over an existing row carries that row's own ID, so keys do not change.
        for (int line = 0; line < lines; ++line) {
            const int position = start + line;
            const bool existing = position < static_cast<int>(rows.size());
            const int row = existing ? rows[static_cast<std::size_t>(position)] : -1;
            const int id =
                existing ? model_.data.rows[static_cast<std::size_t>(row)].id : nextId_++;
            const std::string name = kWords[pick(static_cast<int>(std::size(kWords)))];
            block.push_back({QString::number(id), QString::fromStdString(name)});
            targets.push_back(row);
        }
        note("paste " + std::to_string(lines) + " lines at " + std::to_string(start + 1));
        pasteRows(ds(), start + 1, kId, block);
        int last = -1;
        for (std::size_t line = 0; line < block.size(); ++line) {
            const std::string name = block[line][1]->toStdString();
            if (targets[line] >= 0) {
                last = targets[line];
                const ModelRow& row = model_.data.rows[static_cast<std::size_t>(last)];
                // A row that holds the pasted texts already is left as it is.
                if (row.name != name)
                    model_.modify(last, name, row.pay);
            } else {
                ModelRow row;
                row.id = block[line][0]->toInt();
                row.name = name;
                last = static_cast<int>(model_.data.rows.size());
                // New rows go to the end of the stored rows, so the targets collected earlier keep
                // their indexes. Each changed or added line is an undo step of its own.
                model_.insertAt(last, row);
            }
        }
        model_.current = last;
        model_.follow();
    }

    // Started and given up: nothing changes.
    void cancelled() {
        note("edit or insert, cancelled");
        // The model is not touched on either path, so the comparison after the step proves that
        // cancel restored the rows, the current row and the change count.
        if (chance(50) && model_.current >= 0) {
            ds().edit();
            setValues(someName(), somePay());
        } else {
            ds().insert();
            setValues(someName(), somePay());
        }
        ds().cancel();
    }

    void refresh() {
        note("refresh");
        if (model_.changeCount() > 0) {
            try {
                ds().refresh();
                ADD_FAILURE() << "refresh with changes pending";
            } catch (const EDatabaseError& error) {
                if (error.message() !=
                    QStringLiteral("ClientDataSetLir: Must apply updates before refreshing data"))
                    ADD_FAILURE() << error.message().toStdString();
            }
            return;
        }
        // The stored index is kept, not the ID. The reread rows come in ID order, so a row
        // inserted in the middle and applied moves to the end, and the same index may then name
        // another row.
        const int stored = model_.current;
        ds().refresh();
        model_.data = readDatabase();
        model_.steps.clear();
        model_.current =
            model_.data.rows.empty()
                ? -1
                : (stored < 0 ? 0
                              : std::min(stored, static_cast<int>(model_.data.rows.size()) - 1));
        model_.follow();
    }

    // The snapshot written at exit and read at the next start holds the rows and the changes.
    void snapshot() {
        note("snapshot");
        snapshot::DataSetPacketFile format;
        const QString file = directory_.filePath(QStringLiteral("lir.xml"));
        ds().setPacketFile(&format);
        ds().saveToFile(file, DataPacketFormat::Xml);
        // A separate dataset is loaded so that its rows and changes can come only from the file.
        // Rows are compared by stored index, regardless of the filter and sort of the working
        // dataset.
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
            if (!sameRow(loaded.storedRow(i).current,
                         model_.data.rows[static_cast<std::size_t>(i)]))
                ADD_FAILURE() << "snapshot row " << i << " differs";
        }
    }

    void apply() {
        // The steps can outlive the changes: inserting a row and deleting it leaves a change count
        // of 0 with two steps still to undo.
        note("apply");
        // With nothing to send the apply does nothing, and the undo steps stay.
        const bool sends = model_.changeCount() > 0;
        const int errors = ds().applyUpdates(0);
        if (errors != 0) {
            ADD_FAILURE() << "apply failed: " << ds().updateErrors().front().message.toStdString();
            return;
        }
        if (sends)
            model_.merge();
        const std::string held = database_.queryText(rowsQuery());
        if (held != modelText(model_.data.rows))
            ADD_FAILURE() << "the database holds " << held << "\nthe model "
                          << modelText(model_.data.rows);
    }

    // A pending row the database refuses: nothing is written, every change stays, the row that
    // failed becomes current; taking the refused value back leaves the rest as it was.
    void failingApply() {
        std::vector<int> candidates;
        // Only shown rows qualify, because setRecNo() addresses positions in the view.
        for (int row : model_.shown()) {
            if (model_.data.rows[static_cast<std::size_t>(row)].status != Status::Unchanged)
                candidates.push_back(row);
        }
        if (candidates.empty())
            return;
        const int row =
            candidates[static_cast<std::size_t>(pick(static_cast<int>(candidates.size())))];
        note("failing apply at row " + std::to_string(row));
        ds().setRecNo(model_.positionOf(row) + 1);
        model_.current = row;
        ds().edit();
        ds().field(kName).setValue(Value{std::string("FAIL")});
        ds().post();
        model_.modify(row, std::string("FAIL"),
                      model_.data.rows[static_cast<std::size_t>(row)].pay);
        model_.follow();
        // Other pending rows may be sent before the refused one, so comparing the table before and
        // after shows that those were rolled back too.
        const std::string before = database_.queryText(rowsQuery());
        const int errors = ds().applyUpdates(0);
        if (errors != 1)
            ADD_FAILURE() << "the failing apply answered " << errors;
        if (database_.queryText(rowsQuery()) != before)
            ADD_FAILURE() << "a failed apply changed the database";
        // The failed row is current (it is shown: FAIL matches no filter text but "a", "i").
        model_.current = row;
        model_.follow();
        std::string mismatch = compare();
        if (!mismatch.empty())
            ADD_FAILURE() << "after the failed apply: " << mismatch;
        // Takes the "FAIL" edit back on both sides. Left in place, it would make every later
        // apply() fail, although that step expects no errors.
        ds().undo();
        model_.undo();
    }

    static bool sameRow(const Record& record, const ModelRow& row) {
        if (record.isNull(kId) || record.intValue(kId) != row.id)
            return false;
        // Nullness is compared first, so the name is read only when both sides have one. The bytes
        // must match exactly, including case.
        if (record.isNull(kName) != !row.name ||
            (row.name && std::string(record.bytesValue(kName)) != *row.name))
            return false;
        return record.isNull(kPay) == !row.pay && (!row.pay || record.intValue(kPay) == *row.pay);
    }

    std::string compare() {
        std::ostringstream out;
        if (ds().state() != DataSetState::dsBrowse)
            return "the dataset is not browsing";
        // The counts are checked before the loops that index by them, so a missing row is reported
        // instead of being read out of range. The first difference found is returned, and an empty
        // string means that everything agrees.
        if (ds().storedCount() != static_cast<int>(model_.data.rows.size()))
            return "stored rows " + std::to_string(ds().storedCount()) + ", model " +
                   std::to_string(model_.data.rows.size());
        for (int i = 0; i < ds().storedCount(); ++i) {
            if (!sameRow(ds().storedRow(i).current, model_.data.rows[static_cast<std::size_t>(i)]))
                return "stored row " + std::to_string(i) + " differs";
        }
        const auto shown = model_.shown();
        if (ds().recordCount() != static_cast<int>(shown.size()))
            return "shown rows " + std::to_string(ds().recordCount()) + ", model " +
                   std::to_string(shown.size());
        for (std::size_t p = 0; p < shown.size(); ++p) {
            if (ds().view().sourceRow(static_cast<int>(p)) != shown[p])
                return "shown row " + std::to_string(p) + " is stored row " +
                       std::to_string(ds().view().sourceRow(static_cast<int>(p))) + ", model " +
                       std::to_string(shown[p]);
        }
        if (ds().storedRecNo() - 1 != model_.current)
            return "current row " + std::to_string(ds().storedRecNo() - 1) + ", model " +
                   std::to_string(model_.current);
        // With nothing shown both model values are -1, so the dataset has to answer 0 for
        // storedRecNo and recNo alike.
        if (ds().recNo() - 1 != model_.positionOf(model_.current))
            return "recNo " + std::to_string(ds().recNo());
        // The flags hold only at their end of the rows as shown.
        if (ds().bof() && ds().recNo() > 1)
            return "beginning flag at row " + std::to_string(ds().recNo());
        if (ds().eof() && ds().recNo() != ds().recordCount())
            return "end flag at row " + std::to_string(ds().recNo());
        if (ds().changeCount() != model_.changeCount())
            return "change count " + std::to_string(ds().changeCount()) + ", model " +
                   std::to_string(model_.changeCount());
        return {};
    }

    std::mt19937 random_;
    test::TestDatabase& database_;
    test::DataChain chain_;
    Model model_;
    int nextId_ = 1000;
    std::deque<std::string> trail_;
    // Lives as long as this object, and each snapshot step writes the same file in it again.
    QTemporaryDir directory_;
};

unsigned seedFromEnvironment(unsigned fallback) {
    const char* text = std::getenv("LIRKO_MODEL_SEED");
    if (text == nullptr)
        return fallback;
    // The seed drawn here appears in the trace of a failure, so the run can be repeated by setting
    // it explicitly. Text that is not a number makes std::stoul throw.
    if (std::string(text) == "random")
        return std::random_device{}();
    return static_cast<unsigned>(std::stoul(text));
}

int stepsFromEnvironment(int fallback) {
    const char* text = std::getenv("LIRKO_MODEL_STEPS");
    return text == nullptr ? fallback : std::stoi(text);
}

TEST(ActionModel, TheDataSetDoesWhatTheModelSays) {
    const unsigned seeds[] = {1, 2, 3, 4};
    // With the variable set, each pass would take its seed from there and not from the list, so
    // one pass is enough.
    const bool chosen = std::getenv("LIRKO_MODEL_SEED") != nullptr;
    for (unsigned fallback : seeds) {
        const unsigned seed = seedFromEnvironment(fallback);
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<std::string> setup{
            "create table LIR (ID integer not null primary key, NIMI varchar(20), "
            "PALKKA integer)",
            "create exception E_REFUSED 'refused'",
            "create trigger LIR_REFUSE for LIR before insert or update as begin "
            "if (new.NIMI = 'FAIL') then exception E_REFUSED; end",
        };
        // Since 5 and 12 have no common factor, each of the 12 words is used exactly once. IDs 4,
        // 8 and 12 get a null pay; ID 3 gets "Liisa" and 1225.
        for (int id = 1; id <= 12; ++id) {
            setup.push_back("insert into LIR values (" + std::to_string(id) + ", '" +
                            kWords[(id * 5) % std::size(kWords)] + "', " +
                            (id % 4 == 0 ? std::string("null") : std::to_string(1000 + id * 75)) +
                            ")");
        }
        test::TestDatabase database(setup);
        // The object is a temporary that is destroyed at the end of this statement, so its
        // connection goes before the database it refers to.
        ActionModel(seed, database).run(stepsFromEnvironment(400));
        if (chosen || ::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace lirko
