/*
 * Exercises a grid bound to a dataset by sending it key and mouse events and then reading back the
 * record number, state, posted changes, open cell editor and focus. Input goes to the cell editor
 * while one is open and to the grid otherwise; from there text passes through the model into the
 * current row, and moving off the row posts it. Errors land in a recorded list or, when the hook
 * is emptied, in a real message box that a timer answers. The hook belongs to the application
 * object, so a test that empties it in a loop has to put the recorder back before the next round.
 */
#include "ControlsFixture.h"
#include "components/controls/DataSetModel.h"
#include "core/Exceptions.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <map>

namespace lirko::test {
namespace {

// Runs a key sequence on the grid: key names, "type:<text>" for characters, "leave" to put the
// focus elsewhere, "col:<n>" to go to a column.
void press(DBGrid* grid, QLineEdit* other, const QStringList& keys) {
    // The receiver is looked up again for each key, because the key before it may have opened or
    // closed the cell editor.
    for (const QString& key : keys) {
        const auto target = [grid]() -> QWidget* {
            return grid->cellEditor() ? static_cast<QWidget*>(grid->cellEditor()) : grid;
        };
        if (key.startsWith("type:")) {
            // Characters go one at a time for the same reason: with "type:Ab" on a closed cell the
            // grid gets "A" and opens the editor, and the editor then gets "b". Sending the whole
            // text to one target would keep typing into the grid.
            for (const QChar ch : key.mid(5))
                QTest::keyClicks(target(), QString(ch));
        } else if (key.startsWith("col:")) {
            // The row stays the current one and just the column changes, so "col:2" is a move
            // within the record and does not post it.
            grid->setCurrentIndex(
                grid->model()->index(grid->currentIndex().row(), key.mid(4).toInt()));
        } else if (key == "leave") {
            other->setFocus();
        } else {
            // Shift+Tab is listed as Backtab with the Shift modifier, since that is how Qt reports
            // the combination to a widget.
            static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> kKeys{
                {"Down", {Qt::Key_Down, Qt::NoModifier}},
                {"Up", {Qt::Key_Up, Qt::NoModifier}},
                {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
                {"Enter", {Qt::Key_Return, Qt::NoModifier}},
                {"F2", {Qt::Key_F2, Qt::NoModifier}},
                {"Backspace", {Qt::Key_Backspace, Qt::NoModifier}},
                {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
                {"ShiftTab", {Qt::Key_Backtab, Qt::ShiftModifier}},
                {"Ins", {Qt::Key_Insert, Qt::NoModifier}},
                {"CtrlDel", {Qt::Key_Delete, Qt::ControlModifier}},
                {"CtrlHome", {Qt::Key_Home, Qt::ControlModifier}},
                {"CtrlEnd", {Qt::Key_End, Qt::ControlModifier}},
                {"PgDn", {Qt::Key_PageDown, Qt::NoModifier}},
                {"PgUp", {Qt::Key_PageUp, Qt::NoModifier}},
                {"CtrlDown", {Qt::Key_Down, Qt::ControlModifier}},
            };
            const auto it = kKeys.find(key);
            // A fatal assertion leaves press() and not the test that called it, so after an
            // unknown key name the test still runs on to its own checks.
            ASSERT_NE(it, kKeys.end()) << key.toStdString();
            QTest::keyClick(target(), it->second.first, it->second.second);
        }
    }
}

// Cases are filled in by position, so a new field belongs at the end, with a default, or the
// existing cases shift their values.
struct KeyCase {
    const char* name;
    int rows;
    QStringList keys;
    // Counted from 1, while grid rows count from 0: record 4 is grid row 3.
    int recNo;
    int recordCount;
    DataSetState state;
    // Posted changes; a row still in edit or insert does not count yet, which is why
    // TypingStartsEdit expects 0 and ChangedRowIsPostedByDown expects 1.
    int changeCount;
    int column = -1;        // -1: not checked
    const char* nimi0 = ""; // NIMI of the first row, "" not checked
    // Checked in each case, so leaving it out demands that the editor is closed at the end.
    bool editorOpen = false;
};

class GridKeys : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

// Plays one key sequence on a freshly opened dataset and compares the end state. The steps between
// are not checked, so a case should end right after the key it is about.
TEST_P(GridKeys, LeaveTheDataSetAsExpected) {
    const KeyCase& c = GetParam();
    open(c.rows);
    press(grid, other, c.keys);
    EXPECT_EQ(ds.recNo(), c.recNo);
    EXPECT_EQ(ds.recordCount(), c.recordCount);
    EXPECT_EQ(ds.state(), c.state);
    EXPECT_EQ(ds.changeCount(), c.changeCount);
    if (c.column >= 0) {
        EXPECT_EQ(column(), c.column);
    }
    if (*c.nimi0 != 0) {
        // While record 1 is being changed its text is taken from the field, and otherwise from the
        // stored rows. EnterWritesWithoutPosting ends in dsEdit on record 1 and so finds "Qq" in
        // the field, though nothing has been posted.
        EXPECT_EQ(ds.recNo() == 1 && ds.state() != DataSetState::dsBrowse ? ds.field(1).editText()
                                                                          : nimiAt(0),
                  QString::fromUtf8(c.nimi0));
    }
    EXPECT_EQ(grid->cellEditor() != nullptr, c.editorOpen);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The grid's current row and the dataset's record must agree after any sequence, including
    // those that add or drop a row.
    EXPECT_EQ(grid->currentIndex().row(), ds.recNo() - 1);
}

using S = DataSetState;
// An appended row is kept or dropped by whether something was written into it. With 3 rows,
// CtrlEnd and Down give record 4 of 4 in dsInsert; Up then returns to 3 of 3 with 0 changes, but
// after "new" is typed it posts first and ends on 3 of 4 with 1 change. The case name becomes part
// of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GridKeys,
    ::testing::Values(
        KeyCase{"DownMoves", 3, {"Down"}, 2, 3, S::dsBrowse, 0},
        KeyCase{"DownOnLastAppends", 3, {"CtrlEnd", "Down"}, 4, 4, S::dsInsert, 0},
        KeyCase{"DownOnUntouchedAppendedRowStays",
                3,
                {"CtrlEnd", "Down", "Down"},
                4,
                4,
                S::dsInsert,
                0},
        KeyCase{"UpDropsUntouchedAppendedRow", 3, {"CtrlEnd", "Down", "Up"}, 3, 3, S::dsBrowse, 0},
        KeyCase{
            "EscapeDropsUntouchedAppendedRow", 3, {"CtrlEnd", "Down", "Esc"}, 3, 3, S::dsBrowse, 0},
        KeyCase{"LeavingDropsUntouchedAppendedRow",
                3,
                {"CtrlEnd", "Down", "leave"},
                3,
                3,
                S::dsBrowse,
                0},
        KeyCase{"FilledAppendedRowIsPostedByUp",
                3,
                {"CtrlEnd", "Down", "col:1", "type:new", "Up"},
                3,
                4,
                S::dsBrowse,
                1},
        KeyCase{"ChangedRowIsPostedByDown",
                3,
                {"col:1", "type:Xy", "Down"},
                2,
                3,
                S::dsBrowse,
                1,
                1,
                "Xy"},
        KeyCase{"TypingStartsEdit", 3, {"col:1", "type:Ab"}, 1, 3, S::dsEdit, 0, 1, "", true},
        KeyCase{"EscapeRestoresTheCellKeepsTheEdit",
                3,
                {"col:1", "type:Zz", "Esc"},
                1,
                3,
                S::dsEdit,
                0,
                1,
                "row1"},
        KeyCase{"SecondEscapeCancelsTheEdit",
                3,
                {"col:1", "type:Zz", "Esc", "Esc"},
                1,
                3,
                S::dsBrowse,
                0,
                1,
                "row1"},
        KeyCase{"EnterWritesWithoutPosting",
                3,
                {"col:1", "type:Qq", "Enter"},
                1,
                3,
                S::dsEdit,
                0,
                1,
                "Qq"},
        KeyCase{"EnterOpensTheEditor", 3, {"col:1", "Enter"}, 1, 3, S::dsBrowse, 0, 1, "", true},
        KeyCase{"F2OpensTheEditor", 3, {"F2"}, 1, 3, S::dsBrowse, 0, 0, "", true},
        KeyCase{"BackspaceStartsEdit", 3, {"col:1", "Backspace"}, 1, 3, S::dsEdit, 0, 1, "", true},
        KeyCase{"LeavingWritesWithoutPosting",
                3,
                {"col:1", "type:Ww", "leave"},
                1,
                3,
                S::dsEdit,
                0,
                1,
                "Ww"},
        KeyCase{"InsertBeforeCurrent", 3, {"Down", "Ins"}, 2, 4, S::dsInsert, 0},
        KeyCase{
            "DownCancelsUntouchedInsertedRow", 3, {"Down", "Ins", "Down"}, 2, 3, S::dsBrowse, 0},
        KeyCase{"CtrlDeleteDeletes", 3, {"CtrlDel"}, 1, 2, S::dsBrowse, 1, -1, "row2"},
        KeyCase{"CtrlEndCtrlHome", 3, {"CtrlEnd", "CtrlHome"}, 1, 3, S::dsBrowse, 0},
        KeyCase{"TabMovesAColumn", 3, {"Tab"}, 1, 3, S::dsBrowse, 0, 1},
        KeyCase{"TabPastLastColumnGoesToNextRow", 3, {"col:2", "Tab"}, 2, 3, S::dsBrowse, 0, 0},
        KeyCase{"ShiftTabBeforeFirstColumnGoesToPriorRow",
                3,
                {"Down", "ShiftTab"},
                1,
                3,
                S::dsBrowse,
                0,
                2},
        KeyCase{"TabOnLastCellAppends", 3, {"CtrlEnd", "col:2", "Tab"}, 4, 4, S::dsInsert, 0, 0},
        KeyCase{
            "TabKeepsTheEditorOpen", 3, {"F2", "type:7", "Tab"}, 1, 3, S::dsEdit, 0, 1, "", true},
        KeyCase{"LettersIntoIntegerCellDropped", 3, {"type:ab"}, 1, 3, S::dsBrowse, 0, 0},
        KeyCase{"DigitsIntoIntegerCell", 3, {"type:42", "Down"}, 2, 3, S::dsBrowse, 1, 0},
        KeyCase{"MemoCellCannotBeChanged", 3, {"col:2", "type:x", "F2"}, 1, 3, S::dsBrowse, 0, 2},
        KeyCase{"TypingIntoEmptyGridStartsARow", 0, {"type:7"}, 1, 1, S::dsInsert, 0, 0, "", true},
        KeyCase{"EmptyGridDownAppends", 0, {"Down"}, 1, 1, S::dsInsert, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// The question is asked exactly once, and a refusal leaves both the row and the count of changes
// alone.
TEST_F(ControlsTest, CtrlDeleteWithCancelKeepsTheRow) {
    open(3);
    confirmAnswer = false;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(confirms, QStringList{"Delete record?"});
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(ControlsTest, PageAndCtrlMovesUseTheVisibleRows) {
    open(200);
    // Whole rows that fit, by integer division: a viewport of 205 pixels with rows of 20 gives 10.
    // Page Down then goes from record 1 to 11, whereas Ctrl+Down stops at the last row in view,
    // record 10.
    const int visible = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    // With two rows or fewer Ctrl+Down would end no further than a plain Down does, and the checks
    // below could not tell them apart.
    ASSERT_GT(visible, 2);
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(ds.recNo(), 1 + visible);
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(ds.recNo(), 1);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ds.recNo(), visible);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(ds.recNo(), 1);
}

// The moves are made on the dataset itself, so the grid has to learn of them by notification. Of
// 50 records the last is grid row 49.
TEST_F(ControlsTest, GridFollowsMovesMadeElsewhere) {
    open(50);
    ds.last();
    EXPECT_EQ(grid->currentIndex().row(), 49);
    // The vertical header marks the current row and leaves row 0 empty; the mark changes with the
    // state, from the arrow while browsing to "I" once the row is in edit.
    EXPECT_EQ(grid->model()->headerData(49, Qt::Vertical, Qt::DisplayRole).toString(), "\u25B6");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
    ds.edit();
    EXPECT_EQ(grid->model()->headerData(49, Qt::Vertical, Qt::DisplayRole).toString(), "I");
}

TEST_F(ControlsTest, ClickOnAnotherRowPostsTheChange) {
    open(3);
    press(grid, other, {"col:1", "type:Cl"});
    // visualRect() answers in viewport coordinates, so the click must be sent to the viewport and
    // not to the grid.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The click has to write the open cell, post row 1 and then move, in that order; the one
    // change and the stored "Cl" show that the text was not lost on the way.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(nimiAt(0), "Cl");
}

TEST_F(ControlsTest, AFailedWriteShowsTheErrorAndKeepsTheFocusInTheGrid) {
    open(3);
    // The editor lets digits and a minus through in any order, so "1-2" can be typed and is
    // refused later, when Down tries to write it as an integer.
    press(grid, other, {"F2", "type:1-2", "Down"});
    EXPECT_EQ(errors, QStringList{"'1-2' is not a valid integer value."});
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.state(), DataSetState::dsEdit);
    EXPECT_TRUE(focusInGrid());
    // The editor must still hold the refused text, so that the user can correct it instead of
    // typing it again.
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellEditor()->text(), "1-2");

    // Leaving the grid tries the same write once more. The list is emptied first so that the
    // comparison sees just this second refusal, after which the focus must be back in the grid.
    errors.clear();
    other->setFocus();
    EXPECT_EQ(errors, QStringList{"'1-2' is not a valid integer value."});
    EXPECT_TRUE(focusInGrid());
}

// The model's setData, the cell editor's way into the row: the current row only, as editing
// text; the first change asks the dataset to edit; a refused text is kept as the error and the
// field keeps its value.
TEST_F(ControlsTest, TheModelTakesACellTextIntoTheCurrentRowOnly) {
    // The expected state tells where a refusal happens: "1-2" leaves dsEdit, as the edit began
    // before the conversion failed, while the wrong row or role is turned away before the dataset
    // is touched and stays in dsBrowse.
    const struct {
        const char* name;
        int row;
        int column;
        int role;
        const char* text;
        bool taken;
        DataSetState state;
        const char* error; // "" for none
    } cases[] = {
        {"a name", 0, 1, Qt::EditRole, "Uusi", true, DataSetState::dsEdit, ""},
        {"a number", 0, 0, Qt::EditRole, "42", true, DataSetState::dsEdit, ""},
        {"a number that does not convert", 0, 0, Qt::EditRole, "1-2", false, DataSetState::dsEdit,
         "'1-2' is not a valid integer value"},
        {"another row", 1, 1, Qt::EditRole, "Uusi", false, DataSetState::dsBrowse, ""},
        {"the display role", 0, 1, Qt::DisplayRole, "Uusi", false, DataSetState::dsBrowse, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(3);
        DataSetModel* model = grid->dataModel();
        const QModelIndex index = model->index(c.row, c.column);
        // Kept for the refused cases, where the cell must read the same afterwards as it did here.
        const QString before = index.data(Qt::EditRole).toString();
        EXPECT_EQ(model->setData(index, QString::fromUtf8(c.text), c.role), c.taken);
        QString error;
        try {
            // The error is held as an exception pointer, so it has to be thrown again to read its
            // message. This text has no full stop at the end, unlike the one the error box gets in
            // the other tests.
            if (const std::exception_ptr refused = model->takeError())
                std::rethrow_exception(refused);
        } catch (const Exception& e) {
            error = e.message();
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        // Taking the error also clears it; a second call finds nothing, so an old refusal cannot
        // be reported for a later write.
        EXPECT_EQ(model->takeError(), nullptr);
        EXPECT_EQ(ds.state(), c.state);
        EXPECT_EQ(index.data(Qt::EditRole).toString(),
                  c.taken ? QString::fromUtf8(c.text) : before);
        // Even a text that was taken is just part of the pending edit; posting is a separate step.
        EXPECT_EQ(ds.changeCount(), 0);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Ends the edit that some cases leave open before the dataset is opened again for the next
        // one.
        ds.cancel();
    }
}

TEST_F(ControlsTest, RequiredFailureInTheGridMovesToItsColumn) {
    open(3, /*idRequired=*/true);
    // Fills NIMI alone in the appended row 4, so the post that Down causes fails on the missing
    // ID. The grid moves from column 1 to column 0, where the value is wanted, and the row stays
    // in insert.
    press(grid, other, {"CtrlEnd", "Down", "col:1", "type:N", "Down"});
    EXPECT_EQ(errors, QStringList{"Field 'ID' must have a value."});
    EXPECT_EQ(ds.state(), DataSetState::dsInsert);
    EXPECT_TRUE(focusInGrid());
    EXPECT_EQ(column(), 0);
    EXPECT_EQ(ds.recNo(), 4);
}

TEST_F(ControlsTest, RequiredFailureGoesToTheEditOfTheField) {
    open(3, /*idRequired=*/true);
    other->setFocus();
    QTest::mouseClick(nav->button(DBNavigator::nbInsert), Qt::LeftButton);
    // Set on the field directly, so no control holds unwritten text and the post fails for the
    // missing ID alone.
    ds.field(1).setText(QStringLiteral("N"));
    QTest::mouseClick(nav->button(DBNavigator::nbPost), Qt::LeftButton);
    EXPECT_EQ(errors, QStringList{"Field 'ID' must have a value."});
    // With the focus outside the grid at the time of the post, the failure leads to the edit bound
    // to the field and not to a grid cell.
    EXPECT_EQ(focus(), idEdit);
    EXPECT_EQ(ds.state(), DataSetState::dsInsert);
}

TEST_F(ControlsTest, ChangedRowsAndNullsLookDifferentWithTheSameText) {
    DataPacket packet = packetOf(personFields(), 3);
    // Rows 3 and 4 of the grid differ just in NIMI: NULL here, an empty string in the next. Both
    // display as "", so the background is what tells them apart.
    packet.rows.push_back(Row{makeRecord({std::int64_t{4}, Value{}, Value{}}), nullptr});
    packet.rows.push_back(Row{makeRecord({std::int64_t{5}, std::string(), Value{}}), nullptr});
    ds.openPacket(std::move(packet));
    show(grid);
    const QAbstractItemModel* model = grid->model();
    const QModelIndex null = model->index(3, 1);
    const QModelIndex empty = model->index(4, 1);
    EXPECT_EQ(model->data(null, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model->data(empty, Qt::DisplayRole).toString(), "");
    EXPECT_TRUE(model->data(null, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->data(empty, Qt::BackgroundRole).isValid());
    // Changes NIMI of the second record and posts it with the last Down. The row then has a
    // background as a whole, and its changed cell (1, 1) a different one from its neighbour (1,
    // 0).
    press(grid, other, {"Down", "col:1", "type:M", "Down"});
    EXPECT_NE(model->data(model->index(1, 1), Qt::BackgroundRole),
              model->data(model->index(1, 0), Qt::BackgroundRole));
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
}

// Answers every modal box that opens with OK, counting them, as a user would: the boxes are
// real, so that they take the focus from the grid.
class BoxAnswerer {
public:
    // A modal box runs its own event loop inside the call that opened it, so the test cannot act
    // until it closes. The timer fires within that loop and clicks from there, which means that
    // this object must exist before the key or click that opens the box.
    BoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The cast gives null both when no modal widget is active and when the active one is
            // not a message box; the next tick looks again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            // Read before the click, as the click ends the box and its owner may then destroy it.
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(20);
    }
    // One entry for each box answered, so comparing with a single-element list also proves that
    // the box was not shown twice.
    QStringList texts;

private:
    QTimer timer_;
};

// Each way that writes a cell, with a value its field refuses: the error is shown once, the row
// stays current and in its edit, and the cell keeps the refused text and the focus. Once with the
// error recorded, once in a real box that takes the focus while it is shown.
TEST_F(ControlsTest, ARefusedCellValueStaysWhicheverWayItIsWritten) {
    const struct {
        const char* name;
        QStringList keys; // "click" presses on a cell of another row, "post" and "next" the
                          // navigator's buttons
    } cases[] = {
        {"Down", {"Down"}},          {"Up", {"Up"}},
        {"Enter", {"Enter"}},        {"Tab", {"Tab"}},
        {"Insert", {"Ins"}},         {"CtrlEnd", {"CtrlEnd"}},
        {"Leave", {"leave"}},        {"Click", {"click"}},
        {"NavigatorPost", {"post"}}, {"NavigatorNext", {"next"}},
    };
    // The two rounds differ in focus: the recorder leaves it where it is, while a box takes it
    // from the cell editor and can so set off a second write of the same text.
    for (const bool realBox : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (realBox ? " in a box" : ""));
            open(3);
            // Starts from the middle one of three rows, so that Up, Down, Insert and the click
            // each have somewhere to go if the refusal did not hold them back.
            press(grid, other, {"Down", "F2", "type:1-2"});
            ASSERT_EQ(ds.state(), DataSetState::dsEdit);
            errors.clear();
            // An empty hook lets the real box appear.
            if (realBox)
                Application::instance()->setErrorBoxHook({});
            BoxAnswerer answerer;
            for (const QString& key : c.keys) {
                if (key == "click") {
                    // Grid row 2 is record 3, a different row from the current record 2, so the
                    // click has to leave the row.
                    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                } else if (key == "post" || key == "next") {
                    QTest::mouseClick(
                        nav->button(key == "post" ? DBNavigator::nbPost : DBNavigator::nbNext),
                        Qt::LeftButton);
                } else {
                    press(grid, other, {key});
                }
            }
            // In the box round the recorder is off and the texts come from the answerer; either
            // way there must be exactly one.
            EXPECT_EQ(realBox ? answerer.texts : errors,
                      QStringList{"'1-2' is not a valid integer value."});
            // Puts the recorder back before the next case, which would otherwise open real boxes
            // in the round meant for recorded errors.
            Application::instance()->setErrorBoxHook(
                [this](const QString& text) { errors << text; });
            EXPECT_EQ(ds.recNo(), 2);
            EXPECT_EQ(ds.recordCount(), 3);
            EXPECT_EQ(ds.state(), DataSetState::dsEdit);
            EXPECT_EQ(ds.changeCount(), 0);
            EXPECT_EQ(grid->currentIndex().row(), 1);
            // The window's focus: the offscreen platform activates no window once a box has gone.
            const QWidget* kept = form.focusWidget();
            EXPECT_TRUE(kept == grid || grid->isAncestorOf(kept));
            ASSERT_NE(grid->cellEditor(), nullptr);
            EXPECT_EQ(grid->cellEditor()->text(), "1-2");
            // The text still counts as unwritten, so a later attempt to leave the cell tries it
            // again.
            EXPECT_TRUE(grid->cellModified());
            // The first Escape gives up the cell's text and the second cancels the row's edit,
            // which brings the dataset back to browsing for the next case.
            press(grid, other, {"Esc", "Esc"});
            EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
        }
    }
}

TEST_F(ControlsTest, NavigatorCancelTakesBackTheTextOfTheOpenCell) {
    open(3);
    press(grid, other, {"col:1", "type:Zz"});
    ASSERT_EQ(ds.state(), DataSetState::dsEdit);
    QTest::mouseClick(nav->button(DBNavigator::nbCancel), Qt::LeftButton);
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    // The editor may close or stay open on cancel; if it stays, it must show the stored value
    // again.
    if (grid->cellEditor() != nullptr) {
        EXPECT_EQ(grid->cellEditor()->text(), "row1");
    }
    // Another row clicked afterwards: nothing of the cancelled text comes back.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    // Moving to another row writes and posts whatever is still pending, so this click would bring
    // out a leftover "Zz" as a change or as a changed first row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(nimiAt(0), "row1");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Each way in on a window of its own: once a box has gone, the offscreen platform activates no
// window again, and a box that takes no focus would not show the fault.
class DeleteNewRow : public ControlsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteNewRow, OnlyCancelsItWhenTheConfirmationTakesTheFocus) {
    const bool navigator = GetParam();
    // Without the hook the question is a real box, which takes the focus while the new row is
    // still pending.
    setConfirmHook({});
    open(3);
    // The new row goes in before record 2, making 4 records, none of it posted.
    press(grid, other, {"Down", "Ins"});
    ASSERT_EQ(ds.state(), DataSetState::dsInsert);
    ASSERT_EQ(ds.recordCount(), 4);
    BoxAnswerer answerer;
    if (navigator)
        QTest::mouseClick(nav->button(DBNavigator::nbDelete), Qt::LeftButton);
    else
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // Losing the focus to the box may already drop the untouched row. The delete that follows must
    // not then fall on the row that took its place: 3 records have to remain, with "row2" among
    // them and no change counted.
    EXPECT_EQ(answerer.texts, QStringList{"Delete record?"});
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(ds.changeCount(), 0);
    ASSERT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(QStringList({nimiAt(0), nimiAt(1), nimiAt(2)}),
              QStringList({"row1", "row2", "row3"}));
}

// A box that takes the focus from an unchanged cell editor closes it; the window keeps the focus
// in the grid, for when it is active again, not in the control after it.
TEST_F(ControlsTest, ABoxClosesAnUnchangedCellEditorAndTheGridKeepsTheFocus) {
    setConfirmHook({});
    open(3);
    // F2 opens the editor without changing its text, so there is nothing to write when the box
    // takes the focus.
    press(grid, other, {"F2"});
    ASSERT_NE(grid->cellEditor(), nullptr);
    BoxAnswerer answerer;
    // Sent to the editor, as a user would press it there; the grid has to act on it although the
    // editor has the focus.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(answerer.texts, QStringList{"Delete record?"});
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(form.focusWidget(), grid);
}

// An edit that moves its row in the order, then Down: the dataset tells of the post's move and
// then of Down's; the view scrolls once, to the row Down ends on, and stays where it was while
// that row is in sight. A Down past the last row in sight still scrolls to it.
TEST_F(ControlsTest, AnEditThatMovesItsRowScrollsOnlyToTheRowTheKeyEndsOn) {
    // Sorted by NIMI, "zz" comes after the "row..." names, so posting it takes the row from index
    // 4 to the end and the row after it moves up into its place.
    open(100);
    ds.setSort(1, SortDirection::Ascending);
    ds.setRecNo(5);
    // Lets pending layout and scrolling finish, so that the position read below is a settled one.
    QApplication::processEvents();
    const auto inSight = [this] {
        // The whole cell must lie inside the viewport; a row cut off at the edge does not count as
        // in sight.
        return grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()));
    };
    const int before = grid->verticalScrollBar()->value();
    // Index 5 is the row after record 5. It is remembered by name because its number changes when
    // the edited row moves away.
    const QString next = nimiAt(5);
    press(grid, other, {"col:1", "F2", "type:zz", "Down"});
    EXPECT_EQ(nimiAt(ds.recNo() - 1), next);
    EXPECT_EQ(grid->verticalScrollBar()->value(), before);
    EXPECT_TRUE(inSight());

    // Steps down until the view first scrolls, checking at each step that the current row is in
    // sight. The limit of 50 ends the loop if the view does not scroll, and the check after it
    // then fails.
    for (int i = 0; i < 50 && grid->verticalScrollBar()->value() == before; ++i) {
        press(grid, other, {"Down"});
        ASSERT_TRUE(inSight()) << i;
    }
    EXPECT_GT(grid->verticalScrollBar()->value(), before);
}

// The editor's own menu takes the focus as a popup: the editor stays open under it, so that the
// menu's Paste still has an editor to paste into.
TEST_F(ControlsTest, TheCellEditorStaysOpenUnderItsOwnMenu) {
    open(3);
    press(grid, other, {"F2"});
    QLineEdit* editor = grid->cellEditor();
    ASSERT_NE(editor, nullptr);
    // The event is made by hand with the popup reason, which is what the editor goes by, so no
    // menu has to be opened and closed.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(editor, &popup);
    EXPECT_EQ(grid->cellEditor(), editor);
}

INSTANTIATE_TEST_SUITE_P(Ways, DeleteNewRow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // The names must match the branches of the test: true is the
                             // navigator's button and false the key.
                             return std::string(p.param ? "NavigatorDelete" : "CtrlDelete");
                         });

TEST_F(ControlsTest, AValueThatDoesNotConvertIsShownOnce) {
    DataPacket packet;
    // A packet of its own, because the test needs a floating-point column at index 2.
    packet.fields = {
        FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 10, 0, 0, false, false},
        FieldDef{QStringLiteral("X"), FieldType::ftFloat, 0, 0, 0, false, false},
    };
    for (int i = 1; i <= 3; ++i)
        packet.rows.push_back(
            Row{makeRecord({std::int64_t{i}, std::string("row") + char('0' + i), 1.5}), nullptr});
    ds.openPacket(std::move(packet));
    show(grid);
    Application::instance()->setErrorBoxHook({});
    const struct {
        const char* name;
        int column;
        // Well-formed numbers that are out of range: 2147483648 is one more than the largest
        // 32-bit integer, 2147483647, and 1e309 is beyond the largest double, about 1.8e308. They
        // pass while being typed and fail on conversion.
        const char* typed;
    } cases[] = {{"INTEGER", 0, "2147483648"}, {"DOUBLE", 2, "1e309"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(grid); // active again: the offscreen platform does not reactivate after a box
        BoxAnswerer answerer;
        press(grid, other, {QStringLiteral("col:%1").arg(c.column), "F2"});
        ASSERT_NE(grid->cellEditor(), nullptr);
        grid->cellEditor()->selectAll();
        press(grid, other, {QStringLiteral("type:") + c.typed, "Down"});
        // Down writes the cell, and the box then takes the focus, which would write it again; a
        // second report would make this 2.
        EXPECT_EQ(answerer.texts.size(), 1) << answerer.texts.join('\n').toStdString();
        EXPECT_EQ(ds.recNo(), 1);
        EXPECT_EQ(ds.changeCount(), 0);
        // The window keeps the focus in the grid for when it is active again (the offscreen
        // platform activates no window once the box has gone).
        const QWidget* kept = form.focusWidget();
        EXPECT_TRUE(kept == grid || grid->isAncestorOf(kept));
        ASSERT_NE(grid->cellEditor(), nullptr);
        EXPECT_EQ(grid->cellEditor()->text(), QString::fromUtf8(c.typed));
        // Drops the text and then the edit, so that the next case starts from a browsing dataset
        // on the same record.
        press(grid, other, {"Esc", "Esc"});
        EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    }
}

} // namespace
} // namespace lirko::test
