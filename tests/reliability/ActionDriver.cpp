// The actions on the current row: edits, NULLs, new rows and deletions, each ended as a user
// ends it (post, Down, Up, a click on another row, a title click, a filter), refused posts,
// undo and the reverts; and the comparison of the dataset with the model after every step.
#include "ActionDriver.h"

#include "data/dataset/DataSetView.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <sstream>

namespace lirko::test {

// The triggers come after the table, exception and generator they name, and the rows come last.
// The inserts therefore pass through LIR_FAIL_AT too and each draws a number from G_STATEMENT, so
// statement numbers for FAIL_AT do not start at one after this setup.
std::vector<std::string> actionTableSql() {
    std::vector<std::string> setup{
        "create table LIR (ID integer not null primary key, NIMI varchar(20), PALKKA integer)",
        "create exception E_REFUSED 'refused'",
        "create trigger LIR_REFUSE for LIR before insert or update as begin "
        "if (new.NIMI = 'FAIL') then exception E_REFUSED; end",
        "create table FAIL_AT (N integer)",
        "create generator G_STATEMENT",
        "create trigger LIR_FAIL_AT for LIR before insert or update or delete as "
        "declare n integer; begin n = gen_id(G_STATEMENT, 1); "
        "if (exists(select 1 from FAIL_AT where N = :n)) then exception E_REFUSED; end",
    };
    // IDs 4, 8 and 12 get a null PALKKA, the others 1000 + 75 * ID, from 1075 to 1825. The words
    // go between quotes as they are and readDatabase() splits on commas, so kWords must hold
    // neither apostrophes nor commas.
    for (int id = 1; id <= 12; ++id) {
        setup.push_back("insert into LIR values (" + std::to_string(id) + ", '" +
                        kWords[(id * 5) % std::size(kWords)] + "', " +
                        (id % 4 == 0 ? std::string("null") : std::to_string(1000 + id * 75)) + ")");
    }
    return setup;
}

// The model is filled from the table itself, not from the dataset, so the first comparison also
// checks what open() read. Both sides read in ID order, which gives a row the same stored index in
// each. A current index of -1 means no row.
ActionDriver::ActionDriver(unsigned seed, TestDatabase& database)
    : random_(seed), database_(database), chain_(database.path(), QStringLiteral("unused"),
                                                 QStringLiteral("select * from LIR order by ID")) {
    chain_.dataSet.open();
    model_.data = readDatabase();
    model_.current = model_.data.rows.empty() ? -1 : 0;
}

// The run ends at the first difference, because later steps would only build on it and bury the
// cause. HasFailure() speaks for the whole test, so a failure recorded before the run or inside
// afterStep stops it as well.
void ActionDriver::run(int steps, const std::function<void(int step)>& afterStep) {
    for (int step = 0; step < steps; ++step) {
        act();
        std::string mismatch = compare();
        if (mismatch.empty() && !::testing::Test::HasFailure() && afterStep)
            afterStep(step);
        if (mismatch.empty() && ::testing::Test::HasFailure())
            mismatch = "an action failed";
        if (!mismatch.empty()) {
            std::ostringstream trail;
            for (const std::string& done : trail_)
                trail << "\n  " << done;
            ADD_FAILURE() << "step " << step << ": " << mismatch << "\nlast steps:" << trail.str();
            return;
        }
    }
}

namespace {

std::string valuesText(int id, const std::optional<std::string>& name, std::optional<int> pay) {
    return std::to_string(id) + "=" + name.value_or("<null>") + "/" +
           (pay ? std::to_string(*pay) : "<null>");
}

} // namespace

std::string ActionDriver::modelLogText() const {
    std::string text;
    for (const ModelEntry& entry : model_.log()) {
        // A negative row marks a deletion. Its row is gone from data.rows, so the values are found
        // by ID in data.deleted, which must have an entry for every deletion in the log. A
        // modified row gives a line such as "modified 3=x/1225 to 3=x/1300".
        if (entry.row < 0) {
            const auto deletion =
                std::find_if(model_.data.deleted.begin(), model_.data.deleted.end(),
                             [&entry](const ModelDeletion& d) { return d.id == entry.deletedId; });
            text += "deleted " + valuesText(deletion->id, deletion->name, deletion->pay) + "\n";
            continue;
        }
        const ModelRow& row = model_.data.rows[static_cast<std::size_t>(entry.row)];
        if (row.status == ModelStatus::Inserted)
            text += "inserted " + valuesText(row.id, row.name, row.pay) + "\n";
        else
            text += "modified " + valuesText(row.id, row.originalName, row.originalPay) + " to " +
                    valuesText(row.id, row.name, row.pay) + "\n";
    }
    return text;
}

std::optional<std::string> ActionDriver::someName() {
    if (chance(10))
        return std::nullopt;
    return std::string(kWords[pick(static_cast<int>(std::size(kWords)))]);
}

// Null in 15 of 100 draws, else one of forty values from 1000 to 1975 in steps of 25. The rows of
// the setup lie on the same steps, so a draw can equal what a row already holds.
std::optional<int> ActionDriver::somePay() {
    if (chance(15))
        return std::nullopt;
    return 1000 + pick(40) * 25;
}

void ActionDriver::note(std::string text) {
    trail_.push_back(std::move(text));
    if (trail_.size() > 25)
        trail_.pop_front();
}

std::string ActionDriver::databaseText() const {
    std::string text;
    // Reads rows 1 to 500, then 501 to 1000 and so on. A list() over no rows is null, which
    // arrives as <null> and ends the loop. The coalesce calls are needed because joining a null
    // gives null and list() skips nulls, so a row with an empty column would vanish from the text.
    for (int first = 1;; first += 500) {
        const std::string part = database_.queryText(
            "select list(ID || '=' || coalesce(NIMI, '<null>') || '/' || "
            "coalesce(PALKKA, '<null>'), ',') from (select * from LIR order by ID rows " +
            std::to_string(first) + " to " + std::to_string(first + 499) + ")");
        if (part == "<null>")
            return text;
        text += (text.empty() ? "" : ",") + part;
    }
}

ModelData ActionDriver::readDatabase() const {
    ModelData data;
    std::istringstream all(databaseText());
    std::string item;
    while (std::getline(all, item, ',')) {
        ModelRow row;
        // The ID ends at the first equals sign and the pay starts after the last slash, so a slash
        // within a name is kept. In 5=ab/1375 they stand at 1 and 4, and the name is the 4 - 1 - 1
        // = 2 characters between them.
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

void ActionDriver::setValues(const std::optional<std::string>& name, std::optional<int> pay) {
    // As a control sets them (typed text) or as code does (a value).
    const bool typed = chance(50);
    Field& nameField = ds().field(kName);
    Field& payField = ds().field(kPay);
    if (!name)
        nameField.clear();
    else if (typed)
        nameField.setText(QString::fromStdString(*name));
    else
        nameField.setValue(Value{*name});
    if (!pay)
        payField.clear();
    else if (typed)
        payField.setText(QString::number(*pay));
    else
        payField.setValue(Value{std::int64_t{*pay}});
}

// Needs a current row whose edit has begun. The model still holds the row without the pending
// values, so comparing with it tells whether the edit makes a difference.
bool ActionDriver::setSomeValues() {
    const ModelRow& r = model_.data.rows[static_cast<std::size_t>(model_.current)];
    const auto name = someName();
    const auto pay = somePay();
    setValues(name, pay);
    // Values the row holds already are no change.
    return name != r.name || pay != r.pay;
}

// Every draw comes from the one seeded generator, so a seed repeats its run only while the draws
// keep their number and order. Adding, dropping or moving one gives a known seed a different
// course.
void ActionDriver::act() {
    const bool rowShown = model_.current >= 0;
    struct Action {
        int weight;
        bool needsRow;
        void (ActionDriver::*run)();
    };
    static const Action actions[] = {
        {14, true, &ActionDriver::edit},         {4, true, &ActionDriver::setNull},
        {9, false, &ActionDriver::insert},       {3, false, &ActionDriver::untouchedInsert},
        {6, true, &ActionDriver::remove},        {2, false, &ActionDriver::refusedPost},
        {6, false, &ActionDriver::undo},         {3, true, &ActionDriver::revertRow},
        {1, false, &ActionDriver::revertAll},    {5, false, &ActionDriver::sort},
        {5, false, &ActionDriver::filter},       {11, false, &ActionDriver::move},
        {3, false, &ActionDriver::find},         {7, false, &ActionDriver::paste},
        {2, false, &ActionDriver::cancelled},    {2, false, &ActionDriver::refresh},
        {2, false, &ActionDriver::snapshot},     {6, false, &ActionDriver::apply},
        {2, false, &ActionDriver::refusedApply}, {3, false, &ActionDriver::failingStatement},
        {6, true, &ActionDriver::rangeEdit},     {2, true, &ActionDriver::rangeDelete},
    };
    int total = 0;
    for (const Action& action : actions)
        total += action.weight;
    // Deletions keep the rows from growing without end, so that steps stay quick and changes
    // keep meeting each other.
    if (rowShown && model_.data.rows.size() > 60 && chance(25)) {
        remove();
        return;
    }
    // The weights add up to 104 and the roll runs along them: 0 to 13 is an edit, 14 to 17 a
    // setNull, 18 to 26 an insert, and so on.
    int roll = pick(total);
    for (const Action& action : actions) {
        roll -= action.weight;
        if (roll < 0) {
            // Without a current row, an action that needs one is passed over and no other is
            // drawn. The step then changes nothing but is still compared.
            if (!action.needsRow || rowShown)
                (this->*action.run)();
            return;
        }
    }
}

// Post and Next stand twice, so each comes up in 2 of 8 draws and the others in 1 of 8.
ActionDriver::Ending ActionDriver::someEnding() {
    static const Ending endings[] = {Ending::Post,  Ending::Post,  Ending::Next, Ending::Next,
                                     Ending::Prior, Ending::Click, Ending::Sort, Ending::Filter};
    return endings[pick(static_cast<int>(std::size(endings)))];
}

namespace {

// Indexed by the value of Ending, so the names must keep the order of that enum.
const char* endingName(int ending) {
    static const char* const names[] = {"post", "next", "prior", "click", "sort", "filter"};
    return names[ending];
}

} // namespace

// The caller has already given the model the row's new values, while in the dataset they are still
// pending. The ending is carried out on the dataset first, then the model's cursor is worked out.
// The pending row must be in shownWith, so that a click has at least one place to pick.
void ActionDriver::endPending(Ending ending, int row, int position,
                              const std::vector<int>& shownWith) {
    const int count = static_cast<int>(shownWith.size());
    int clicked = -1;
    std::pair<int, SortDirection> order;
    std::pair<QString, int> shownBy;
    note(std::string("  then ") + endingName(static_cast<int>(ending)));
    switch (ending) {
    case Ending::Post:
        ds().post();
        break;
    case Ending::Next:
        ds().next();
        break;
    case Ending::Prior:
        ds().prior();
        break;
    case Ending::Click:
        clicked = pick(count);
        note("  at " + std::to_string(clicked + 1));
        ds().setRecNo(clicked + 1);
        break;
    case Ending::Sort:
        order = someSort();
        ds().setSort(order.first, order.second);
        break;
    case Ending::Filter:
        shownBy = someFilter();
        ds().setFilter(shownBy.first, shownBy.second);
        break;
    }
    // The cursor goes onto the pending row and a new sort or filter reaches the model before
    // follow(); only then may a move overrule the result. With 4, 1, 7 in shownWith and row 1
    // pending at position 1, Next lands on 7 and Prior on 4. Next from position 2 has no target
    // and keeps what follow() left.
    model_.current = row;
    if (ending == Ending::Sort)
        setModelSort(order);
    if (ending == Ending::Filter)
        setModelFilter(shownBy);
    model_.follow();
    // A move goes to the row shown at its target before the post re-placed the pending row.
    if (ending == Ending::Next && position + 1 < count)
        model_.current = shownWith[static_cast<std::size_t>(position) + 1];
    if (ending == Ending::Prior && position >= 1)
        model_.current = shownWith[static_cast<std::size_t>(position) - 1];
    if (ending == Ending::Click && shownWith[static_cast<std::size_t>(clicked)] != row)
        model_.current = shownWith[static_cast<std::size_t>(clicked)];
}

void ActionDriver::edit() {
    const int row = model_.current;
    const ModelRow& r = model_.data.rows[static_cast<std::size_t>(row)];
    const auto name = chance(50) ? someName() : r.name;
    const auto pay = chance(50) ? somePay() : r.pay;
    note("edit row " + std::to_string(row) + ": " + name.value_or("<null>") + " " +
         (pay ? std::to_string(*pay) : "<null>"));
    // Taken before modify(), because the new values may move the row in a sorted view or hide it
    // under a filter, while endPending() needs the places as they were with the row still pending.
    const auto shown = model_.shown();
    const int position = model_.positionOf(row);
    ds().edit();
    setValues(name, pay);
    const Ending ending = someEnding();
    model_.modify(row, name, pay);
    endPending(ending, row, position, shown);
}

void ActionDriver::setNull() {
    // What "Set to NULL" does: the cell becomes NULL through the edit of the row.
    const int row = model_.current;
    const bool name = chance(50);
    note(std::string("set NULL in ") + (name ? "NIMI" : "PALKKA") + " of row " +
         std::to_string(row));
    const auto shown = model_.shown();
    const int position = model_.positionOf(row);
    ds().edit();
    ds().field(name ? kName : kPay).clear();
    const ModelRow& r = model_.data.rows[static_cast<std::size_t>(row)];
    const auto newName = name ? std::nullopt : r.name;
    const auto newPay = name ? r.pay : std::nullopt;
    const Ending ending = someEnding();
    model_.modify(row, newName, newPay);
    endPending(ending, row, position, shown);
}

void ActionDriver::insert() {
    const bool atEnd = chance(35);
    ModelRow row;
    row.id = nextId_++;
    row.name = someName();
    row.pay = somePay();
    note(std::string(atEnd ? "append " : "insert ") + std::to_string(row.id));
    // A new row goes before the current one in the order read and shows in its place;
    // appended, after the last row, shown last.
    const auto shown = model_.shown();
    // Without a current row, both the stored index and the shown position become 0.
    const int index =
        atEnd ? static_cast<int>(model_.data.rows.size()) : std::max(model_.current, 0);
    const int position =
        atEnd ? static_cast<int>(shown.size()) : std::max(0, model_.positionOf(model_.current));
    std::vector<int> shownWith;
    // Stored indexes from the new row's place on go up by one. With 3, 0, 2 shown and row 2
    // current, index and position are both 2: the list becomes 4, 0, 3 and then 4, 0, 2, 3. For an
    // appended row nothing shifts.
    for (int r : shown)
        shownWith.push_back(r >= index ? r + 1 : r);
    shownWith.insert(shownWith.begin() + position, index);
    atEnd ? ds().append() : ds().insert();
    if (chance(50))
        ds().field(kId).setText(QString::number(row.id));
    else
        ds().field(kId).setValue(Value{std::int64_t{row.id}});
    setValues(row.name, row.pay);
    const Ending ending = someEnding();
    model_.insertAt(index, row);
    endPending(ending, index, position, shownWith);
}

// A new row left as it came, then a move, a click, a title click or a filter: the row goes as
// if it had never been there, and the move is made from the row that was current before it.
void ActionDriver::untouchedInsert() {
    const bool atEnd = chance(35);
    const auto shown = model_.shown();
    const int count = static_cast<int>(shown.size());
    const int newAt = atEnd ? count : std::max(0, model_.positionOf(model_.current));
    const int position = model_.positionOf(model_.current);
    // Post is not among the endings, because a row without an ID is refused, which refusedPost()
    // covers. The endings here drop the untouched row instead.
    static const Ending endings[] = {Ending::Next, Ending::Prior, Ending::Click, Ending::Sort,
                                     Ending::Filter};
    const Ending ending = endings[pick(static_cast<int>(std::size(endings)))];
    note(std::string(atEnd ? "append" : "insert") + ", nothing typed, then " +
         endingName(static_cast<int>(ending)));
    atEnd ? ds().append() : ds().insert();
    switch (ending) {
    case Ending::Next:
    case Ending::Prior: {
        const int distance = ending == Ending::Next ? 1 : -1;
        ds().moveBy(distance);
        // Clamped, so that Prior on the first row and Next on the last stay where they are.
        if (count > 0 && position >= 0)
            model_.current =
                shown[static_cast<std::size_t>(std::clamp(position + distance, 0, count - 1))];
        break;
    }
    case Ending::Click: {
        // Among the rows shown with the new row; its own place is a click on it.
        const int clicked = pick(count + 1);
        note("  at " + std::to_string(clicked + 1));
        ds().setRecNo(clicked + 1);
        // Places behind the new row are one further on than in shown. With 5, 2, 8 shown and the
        // new row at place 1, a click at 2 means shown[1], which is row 2, and a click at 0 means
        // row 5.
        if (clicked != newAt)
            model_.current =
                shown[static_cast<std::size_t>(clicked < newAt ? clicked : clicked - 1)];
        break;
    }
    case Ending::Sort: {
        const auto order = someSort();
        ds().setSort(order.first, order.second);
        setModelSort(order);
        break;
    }
    default: {
        const auto filter = someFilter();
        ds().setFilter(filter.first, filter.second);
        setModelFilter(filter);
        break;
    }
    }
    model_.follow();
}

void ActionDriver::remove() {
    const int row = model_.current;
    // While the row is being edited its pending changes go with it.
    const bool editing = chance(30);
    note(std::string(editing ? "edit, then delete row " : "delete row ") + std::to_string(row));
    // The old position decides the next current row: the one that moves up into it, or the last if
    // the end was deleted. Of three rows, deleting position 2 leaves two, and min(2, 1) gives 1.
    // The position must be read before the model loses the row.
    const int position = model_.positionOf(row);
    if (editing) {
        ds().edit();
        setValues(someName(), somePay());
    }
    ds().deleteRecord();
    model_.remove(row);
    const auto rows = model_.shown();
    model_.current =
        rows.empty()
            ? -1
            : rows[static_cast<std::size_t>(std::min(position, static_cast<int>(rows.size()) - 1))];
}

void ActionDriver::refusedPost() {
    // A required column left empty: the post is refused and the row stays as it is, to be
    // corrected or given up.
    const bool editing = model_.current >= 0 && chance(50);
    note(editing ? "edit, ID cleared, post refused" : "new row without ID, post refused");
    if (editing) {
        ds().edit();
        ds().field(kId).clear();
    } else {
        ds().insert();
        setValues(someName(), somePay());
    }
    try {
        ds().post();
        ADD_FAILURE() << "a row without ID was posted";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'ID' must have a value"));
    }
    EXPECT_EQ(ds().state(), editing ? DataSetState::dsEdit : DataSetState::dsInsert);
    // Brings the dataset back to browsing, the state compare() asks for first. The model is not
    // touched in this action, so rows, cursor and change log must all come out as they were.
    ds().cancel();
}

void ActionDriver::undo() {
    // While a row is being edited, a changed pending row is the last change; an edit that
    // changed nothing gives way to the last step.
    const bool editing = model_.current >= 0 && chance(30);
    bool changed = editing && chance(50);
    note(editing ? (changed ? "edit, then undo" : "edit without a change, then undo") : "undo");
    if (editing) {
        ds().edit();
        if (changed)
            changed = setSomeValues();
    }
    const bool undone = ds().undo();
    // The short circuit is needed: a pending change is undone by itself, and calling model_.undo()
    // as well would take one step too many from the model. If the values drawn equal those held,
    // changed is false and the last step goes after all.
    const bool expected = changed || model_.undo();
    if (undone != expected)
        ADD_FAILURE() << "undo answered " << undone;
}

void ActionDriver::revertRow() {
    const int row = model_.current;
    bool changed = chance(25);
    note(std::string(changed ? "edit, then revert row " : "revert row ") + std::to_string(row));
    if (changed) {
        ds().edit();
        changed = setSomeValues();
    }
    const bool reverted = ds().revertRow();
    // The pending change counts as something reverted.
    const bool expected = model_.revertRow(row) || changed;
    if (reverted != expected)
        ADD_FAILURE() << "revert row answered " << reverted;
}

void ActionDriver::revertAll() {
    note("revert all");
    if (model_.current >= 0 && chance(30)) {
        ds().edit();
        setValues(someName(), somePay());
    }
    ds().revertAll();
    model_.revertAll();
}

void ActionDriver::cancelled() {
    // Started and given up: nothing changes. Deleting a new row only drops it.
    const int kind = model_.current >= 0 ? pick(3) : 1 + pick(2);
    note(kind == 0 ? "edit, cancel" : kind == 1 ? "insert, cancel" : "insert, delete");
    kind == 0 ? ds().edit() : ds().insert();
    setValues(someName(), somePay());
    if (kind == 2)
        ds().deleteRecord();
    else
        ds().cancel();
}

// For name and pay, nullness is compared before the value is read: two nulls match, a null on one
// side alone is a difference, and only when both hold something do the values decide.
bool ActionDriver::sameRow(const Record& record, const ModelRow& row) {
    if (record.isNull(kId) || record.intValue(kId) != row.id)
        return false;
    if (record.isNull(kName) != !row.name ||
        (row.name && std::string(record.bytesValue(kName)) != *row.name))
        return false;
    return record.isNull(kPay) == !row.pay && (!row.pay || record.intValue(kPay) == *row.pay);
}

// Checks the number, order, kind and ID of the entries; the values of the present rows were
// matched earlier by compare(). A deleted row has no current values to go by, so it is known by
// the ID in its original ones.
std::string ActionDriver::compareLog() {
    const auto log = ds().changeLog();
    const auto expected = model_.log();
    if (log.size() != expected.size())
        return "the change log holds " + std::to_string(log.size()) + " entries, the model " +
               std::to_string(expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        const RowChange& change = *log[i]->change;
        const ModelEntry& entry = expected[i];
        const std::string at = "change log entry " + std::to_string(i) + ": ";
        if (entry.row < 0) {
            if (change.status != RowStatus::Deleted ||
                change.original.intValue(kId) != entry.deletedId)
                return at + "not the deletion of ID " + std::to_string(entry.deletedId);
            continue;
        }
        const ModelRow& row = model_.data.rows[static_cast<std::size_t>(entry.row)];
        const RowStatus status =
            row.status == ModelStatus::Inserted ? RowStatus::Inserted : RowStatus::Modified;
        if (change.status != status || log[i]->current.intValue(kId) != row.id)
            return at + "not the change of ID " + std::to_string(row.id);
    }
    return {};
}

// Returns the first difference as text, empty when both sides agree. The order matters: the counts
// are matched before rows are taken by index, so no index runs past the shorter side.
std::string ActionDriver::compare() {
    if (ds().state() != DataSetState::dsBrowse)
        return "the dataset is not browsing";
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
    // Record numbers count from 1, so 0 for no row becomes the model's -1. The stored and the
    // shown number part once rows are sorted or filtered: stored index 7 shown third has
    // storedRecNo() 8 and recNo() 3.
    if (ds().storedRecNo() - 1 != model_.current)
        return "current row " + std::to_string(ds().storedRecNo() - 1) + ", model " +
               std::to_string(model_.current);
    if (ds().recNo() - 1 != model_.positionOf(model_.current))
        return "recNo " + std::to_string(ds().recNo());
    // The flags hold only at their end of the rows as shown.
    if (ds().bof() && ds().recNo() > 1)
        return "beginning flag at row " + std::to_string(ds().recNo());
    // Tested one way only: standing on the last row without the flag is no mismatch. With no rows
    // shown, 0 equals 0 and the flag may be set.
    if (ds().eof() && ds().recNo() != ds().recordCount())
        return "end flag at row " + std::to_string(ds().recNo());
    if (ds().changeCount() != model_.changeCount())
        return "change count " + std::to_string(ds().changeCount()) + ", model " +
               std::to_string(model_.changeCount());
    return compareLog();
}

} // namespace lirko::test
