#pragma once

// Drives the cached result set with seeded random user actions on a real embedded database, and
// the model (ActionModel.h) beside it; after every step the two must agree.

#include "ActionModel.h"
#include "DataChain.h"
#include "data/dataset/CellRange.h"

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <random>
#include <string>

namespace lirko {

class ChangeJournal;
class Record;

namespace test {

class TestDatabase;

// The table the actions work on, with its rows: a trigger refuses the name FAIL, and another
// fails the statement whose number FAIL_AT holds (counted by G_STATEMENT), so that an apply can
// fail at any statement.
std::vector<std::string> actionTableSql();

class ActionDriver {
public:
    ActionDriver(unsigned seed, TestDatabase& database);

    // Runs steps; stops at the first mismatch and says which steps led to it. `afterStep` is
    // told each step that completed and matched.
    void run(int steps, const std::function<void(int step)>& afterStep = {});
    // The change log is told to a journal as the window's is.
    void setJournal(ChangeJournal* journal) { ds().setJournal(journal); }
    // The model's change log in order, one line per entry: its kind, the values it was made on
    // and its new values.
    std::string modelLogText() const;

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }
    std::optional<std::string> someName();
    std::optional<int> somePay();
    void note(std::string text);
    ClientDataSet& ds() { return chain_.dataSet; }
    // Every row of LIR as modelText writes them, read in parts of a size the database's text
    // functions take.
    std::string databaseText() const;
    ModelData readDatabase() const;
    // The pending row's NIMI and PALKKA, as a value or as typed text; nullopt clears.
    void setValues(const std::optional<std::string>& name, std::optional<int> pay);
    // Some values into the current row being edited; whether they differ from the row's.
    bool setSomeValues();

    void act();

    // --- the current row (ActionDriver.cpp)
    // How a pending row ends: posted, or completed by what the user does next.
    enum class Ending { Post, Next, Prior, Click, Sort, Filter };
    Ending someEnding();
    // Ends the pending row that is shown at `position` among `shownWith` (the rows shown with it,
    // by stored index) and lands the model's cursor where the dataset's must be.
    void endPending(Ending ending, int row, int position, const std::vector<int>& shownWith);
    void edit();
    void setNull();
    void insert();
    void untouchedInsert();
    void remove();
    void refusedPost();
    void undo();
    void revertRow();
    void revertAll();
    void cancelled();

    // --- the rows shown (ActionDriverViews.cpp)
    std::pair<int, SortDirection> someSort();
    std::pair<QString, int> someFilter(); // the text and the column (-1: every column)
    void setModelSort(const std::pair<int, SortDirection>& order);
    void setModelFilter(const std::pair<QString, int>& filter);
    void sort();
    void filter();
    void move();
    void find();

    // --- ranges of shown cells (ActionDriverRanges.cpp)
    // Up to `maxRows` shown rows from a random one on, of NIMI, PALKKA or both.
    CellRange someRange(int maxRows);
    static std::string rangeText(const CellRange& range);
    void rangeEdit();
    void rangeDelete();

    // --- the whole data (ActionDriverData.cpp)
    void paste();
    void refresh();
    void snapshot();
    void apply();
    void refusedApply();
    void failingStatement();
    // After an apply that failed at the log entry `entry`: nothing written, every change kept,
    // the failed row current when it is still there.
    void checkFailedApply(int errors, const std::string& before, const ModelEntry& entry);
    int someMaxErrors();

    static bool sameRow(const Record& record, const ModelRow& row);
    std::string compareLog();
    std::string compare();

    std::mt19937 random_;
    TestDatabase& database_;
    DataChain chain_;
    Model model_;
    int nextId_ = 1000;
    std::deque<std::string> trail_;
    QTemporaryDir directory_;
};

} // namespace test
} // namespace lirko
