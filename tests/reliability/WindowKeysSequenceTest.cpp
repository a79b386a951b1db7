// Long seeded sequences of the window's keys and the range commands through the real window on a
// real embedded database: the focus keys, page turns, selections widened and taken whole, fill
// down, NULL, one value pasted, undo, posts and the menu key. After every step the grid shows the
// dataset's current row, the selection holds the current cell, a refused command changes nothing
// and no row is left half-edited; at the end Update writes exactly the rows the cache shows.
//
// LIRKO_MODEL_SEED and LIRKO_MODEL_STEPS choose another run, as for the model of user actions.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/Confirm.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <random>

namespace lirko {
namespace {

using enum test::LirColumn;

// An unset variable gives the fallback. A set one must start with a number, since std::stoul
// throws on anything else, so a mistyped value ends the test instead of running the default.
unsigned envOr(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text == nullptr ? fallback : static_cast<unsigned>(std::stoul(text));
}

// Adds rows 4 to 12 to the shared table, so that table must not hold these IDs itself. ID 4 gets
// PALKKA 1000 + 40 and .25, that is 1040.25, and every added row starts with HUOM NULL.
std::vector<std::string> sequenceTable() {
    std::vector<std::string> table = test::kWindowLirTable;
    for (int id = 4; id <= 12; ++id)
        table.push_back("insert into LIR values (" + std::to_string(id) + ", 'Rivi " +
                        std::to_string(id) + "', 'K-" + std::to_string(id) + "', " +
                        std::to_string(1000 + id * 10) + ".25, null)");
    return table;
}

// Every row as "ID|NIMI|KOODI|PALKKA|HUOM" by ID, from the cache's display texts.
std::string cacheText(const ClientDataSet& cds) {
    // The ID is kept beside the text so that the sort goes by number: as text, row 10 would come
    // before row 9.
    std::vector<std::pair<int, std::string>> rows;
    for (int row = 0; row < cds.storedCount(); ++row) {
        std::string text;
        for (int column = 0; column < cds.fieldCount(); ++column) {
            const FieldDef& def = cds.fieldDefs()[static_cast<std::size_t>(column)];
            const Value value = cds.storedRow(row).current.value(column, slotKind(def.type));
            // NULL gets a mark of its own, so it can't pass for an empty text. kDatabaseRows uses
            // the same mark.
            text += (column > 0 ? "|" : "") +
                    (isNull(value) ? std::string("<null>")
                                   : fieldDisplayText(def, value).trimmed().toStdString());
        }
        rows.emplace_back(static_cast<int>(std::get<std::int64_t>(
                              cds.storedRow(row).current.value(0, SlotKind::Int))),
                          text);
    }
    std::sort(rows.begin(), rows.end());
    std::string all;
    for (const auto& [id, text] : rows)
        all += (all.empty() ? "" : " / ") + text;
    return all;
}

// Must build exactly the text cacheText() builds: same column order, separators and NULL mark, for
// example 4|Rivi 4|K-4|1040.25|<null>. NIMI needs no coalesce because it may not be NULL; a NULL
// there would make the whole row's text NULL.
const char* const kDatabaseRows =
    "select list(R, ' / ') from (select ID || '|' || NIMI || '|' || "
    "coalesce(trim(KOODI), '<null>') || '|' || coalesce(PALKKA, '<null>') || '|' || "
    "coalesce(HUOM, '<null>') as R from LIR order by ID)";

// Each act() draws one step from the generator, carries it out and has check() compare grid and
// dataset. All choices come from that one generator, so a seed repeats its run, and the trail
// keeps the last twenty steps for the failure message.
class WindowKeysSequence : public test::WindowFixture {
public:
    std::unique_ptr<TFormLirko> form;
    std::mt19937 random{1};
    std::deque<std::string> trail;

    void SetUp() override {
        WindowFixture::SetUp();
        // Every question is answered yes, so no dialog waits for a user in the middle of a run.
        setConfirmHook([](const QString&) { return true; });
    }
    void TearDown() override {
        // The window goes first, while the hook and the base fixture are still in place.
        form.reset();
        setConfirmHook({});
        WindowFixture::TearDown();
    }
    // Gives 0 to count - 1, so count must be at least 1. The standard leaves the distribution's
    // mapping to the library, so a seed repeats a run only with the same standard library.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    DBGrid& grid() const { return *form->DBGrid1; }
    ClientDataSet& cds() const { return *form->ClientDataSetLir; }
    void note(std::string text) {
        trail.push_back(std::move(text));
        if (trail.size() > 20)
            trail.pop_front();
    }
    // Without an active window Qt has no focus widget, and key() would have nothing to send to.
    void activate() {
        QApplication::setActiveWindow(form.get());
        if (QApplication::focusWidget() == nullptr)
            grid().setFocus();
    }
    // Goes to whatever holds the focus, as a real key press does. A step that needs a certain
    // widget must focus it first, because F6 or Ctrl+L may have moved the focus.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void onGrid() {
        // An earlier page turn may have left another page in front, so the grid's page is shown
        // before the grid is focused.
        form->PageControl1->setCurrentIndex(0);
        if (QApplication::focusWidget() != &grid())
            grid().setFocus();
    }
    // A cell off the key column: the commands never give two rows one key.
    void clickSomeCell() {
        onGrid();
        const int row = pick(grid().model()->rowCount());
        // With ID as column 0, kHuom is also the number of columns after it: pick(4) gives 0 to 3,
        // and the column is 1 to 4.
        const int column = kNimi + pick(kHuom);
        // The cell must be scrolled into view before its rectangle is taken, or the click could
        // land outside the viewport.
        grid().scrollTo(grid().model()->index(row, column));
        const QRect cell = grid().visualRect(grid().model()->index(row, column));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
        note("click " + std::to_string(row + 1) + "," + std::to_string(column));
    }
    // An empty selection counts as well, so the callers click a cell first and their command
    // always has a range off the key.
    bool keyColumnSelected() const {
        const CellRange range = grid().selectedRange();
        return range.empty() || range.firstColumn == kId;
    }

    void act();
    std::string check(int changesBefore, bool refusable);
};

void WindowKeysSequence::act() {
    activate();
    // Taken before the step, so that check() can tell whether a refused command left anything
    // behind.
    const int changes = cds().changeCount();
    bool refusable = false;
    // Clicks have two cases of the fourteen and so come up twice as often; 13 falls to the
    // default, Ctrl+A.
    switch (pick(14)) {
    case 0:
        note("F6");
        key(Qt::Key_F6);
        break;
    case 1:
        note("Ctrl+L");
        key(Qt::Key_L, Qt::ControlModifier);
        break;
    case 2: {
        form->EditHakuehto->setFocus();
        const bool next = pick(2) == 0;
        const int page = form->PageControl1->currentIndex();
        note(next ? "Ctrl+PgDn in the statement" : "Ctrl+PgUp in the statement");
        key(next ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
        // Adding 3 modulo 4 is one page back without going negative: from page 0 it gives 3, and
        // forward from page 3 gives 0.
        EXPECT_EQ(form->PageControl1->currentIndex(), (page + (next ? 1 : 3)) % 4);
        break;
    }
    case 3: {
        onGrid();
        static const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        const Qt::Key arrow = arrows[pick(4)];
        note("Shift+arrow " + std::to_string(arrow));
        key(arrow, Qt::ShiftModifier);
        break;
    }
    case 4: {
        onGrid();
        const bool rows = pick(2) == 0;
        note(rows ? "Shift+Space" : "Ctrl+Space");
        key(Qt::Key_Space, rows ? Qt::ShiftModifier : Qt::ControlModifier);
        break;
    }
    case 5:
    case 6:
        clickSomeCell();
        break;
    case 7:
        onGrid();
        if (keyColumnSelected())
            clickSomeCell();
        note("Ctrl+D");
        key(Qt::Key_D, Qt::ControlModifier);
        break;
    case 8:
        onGrid();
        if (keyColumnSelected())
            clickSomeCell();
        // NIMI may not be NULL: a range over it is refused whole.
        refusable = true;
        note("Ctrl+Shift+N");
        key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // One cell is set as typing sets it: the row waits to be posted.
        if (cds().editing())
            key(Qt::Key_S, Qt::ControlModifier);
        break;
    case 9:
        onGrid();
        if (keyColumnSelected())
            clickSomeCell();
        refusable = true; // PALKKA takes no letters
        note("paste one value");
        QApplication::clipboard()->setText(pick(2) ? QStringLiteral("77") : QStringLiteral("Arvo"));
        key(Qt::Key_V, Qt::ControlModifier);
        // Only a single cell may wait for its post. A row left in editing by a wider paste is not
        // posted here, so check() reports it.
        if (grid().selectedRange().single() && cds().editing())
            key(Qt::Key_S, Qt::ControlModifier);
        break;
    case 10:
        onGrid();
        note("Ctrl+Z");
        key(Qt::Key_Z, Qt::ControlModifier);
        break;
    case 11: {
        clickSomeCell();
        note("type, Ctrl+S");
        QTest::keyClick(&grid(), Qt::Key_F2);
        // If F2 opens no editor, the step is just the click, and an error box then counts as a
        // failure.
        if (QLineEdit* editor = grid().cellEditor()) {
            refusable = true;
            QTest::keyClicks(editor, QStringLiteral("5"));
            QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        }
        break;
    }
    case 12: {
        onGrid();
        note("Shift+F10");
        // Queued before the key is sent: a menu that runs its own event loop would otherwise hold
        // key() until someone closed it.
        QTimer::singleShot(0, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menu->close();
        });
        key(Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    default:
        onGrid();
        note("Ctrl+A");
        key(Qt::Key_A, Qt::ControlModifier);
        break;
    }
    const std::string mismatch = check(changes, refusable);
    if (!mismatch.empty()) {
        std::string steps;
        for (const std::string& done : trail)
            steps += "\n  " + done;
        ADD_FAILURE() << mismatch << "\nlast steps:" << steps;
    }
}

// Returns an empty text when all is well. Error boxes come first, because a refused post leaves
// its row in editing and must be cancelled before the test for a half-edited row.
std::string WindowKeysSequence::check(int changesBefore, bool refusable) {
    if (!errorBoxes.isEmpty()) {
        // A refused command or post changes nothing.
        if (!refusable)
            return "error box: " + errorBoxes.join(u'|').toStdString();
        errorBoxes.clear();
        if (cds().editing())
            cds().cancel();
        if (cds().changeCount() != changesBefore)
            return "a refused command changed " +
                   std::to_string(cds().changeCount() - changesBefore) + " rows";
    }
    if (cds().editing())
        return "a row is left being edited";
    // recNo() counts from 1 and grid rows from 0, so record 3 belongs on row 2. An empty grid has
    // no current row to compare.
    if (grid().model()->rowCount() > 0 && grid().currentIndex().row() != cds().recNo() - 1)
        return "the grid's current row " + std::to_string(grid().currentIndex().row() + 1) +
               " is not the dataset's " + std::to_string(cds().recNo());
    const CellRange range = grid().selectedRange();
    if (!range.empty() && !range.contains(cds().recNo() - 1, grid().currentIndex().column()))
        return "the selection does not hold the current cell";
    return {};
}

TEST_F(WindowKeysSequence, TheWindowStaysWithTheDataSetAndUpdateWritesWhatItShows) {
    const unsigned seeds[] = {1, 2};
    const int steps = static_cast<int>(envOr("LIRKO_MODEL_STEPS", 150));
    for (const unsigned fallback : seeds) {
        const unsigned seed = envOr("LIRKO_MODEL_SEED", fallback);
        SCOPED_TRACE("seed " + std::to_string(seed));
        random.seed(seed);
        trail.clear();
        test::TestDatabase db(sequenceTable());
        form = start(db);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        errorBoxes.clear();
        const std::string read = cacheText(cds());
        // Stops at the first failure, so that the trail ends with the step that caused it.
        for (int step = 0; step < steps && !HasFailure(); ++step)
            act();
        const std::string shown = cacheText(cds());
        // Keys that did nothing would also leave cache and database equal, so the run must have
        // changed something for the last comparison to count.
        EXPECT_NE(shown, read) << "the commands changed nothing";
        form->ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(db.queryText(kDatabaseRows), shown);
        // The window is closed before the database it works on goes out of scope.
        form.reset();
        // A seed from the environment replaces both built-in ones, so a second round would only
        // repeat the first.
        if (HasFailure() || std::getenv("LIRKO_MODEL_SEED") != nullptr)
            break;
    }
}

} // namespace
} // namespace lirko
