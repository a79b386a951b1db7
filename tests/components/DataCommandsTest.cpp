// The commands on a control's data, through the grid's and an edit's menus alike: text typed into
// the control and not yet written is the latest change.
#include "ControlsFixture.h"
#include "components/dialogs/ValueEditorDialog.h"

namespace lirko::test {
namespace {

// The control that holds the typed text: a cell of the grid or the single-field edit for the same
// column.
enum class Way { Grid, Edit };

struct CommandCase {
    const char* name;
    int column; // 0: ID (an integer), 1: NIMI
    const char* typed;
    const char* item;
    DataSetState state;
    // Together with the shown text it tells whether the typing was written: for the refused "1-2"
    // the field still has "1" while the control shows "1-2".
    const char* value; // the field's editing text afterwards; "<null>" for NULL
    const char* shown; // the control's text afterwards
    bool editorOpened; // the whole-value editor
    const char* error; // the error shown, "" for none
    bool stillTyped;   // the typed text is still the control's, not written
};

class ControlCommands : public ControlsTest,
                        public ::testing::WithParamInterface<std::tuple<Way, CommandCase>> {
protected:
    // Types into the grid's cell, or into the edit of the column, replacing its text.
    void type(Way way, int column, const QString& text) {
        if (way == Way::Grid) {
            // Row 0 is the record that is current after opening, the same one the edits show, so
            // both ways change the same field.
            grid->setCurrentIndex(grid->model()->index(0, column));
            QTest::keyClick(grid, Qt::Key_F2);
            ASSERT_NE(grid->cellEditor(), nullptr);
            grid->cellEditor()->selectAll();
            QTest::keyClicks(grid->cellEditor(), text);
        } else {
            DBEdit* edit = column == 0 ? idEdit : nimi;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
    }
    QMenu* menu(Way way, int column) {
        // The grid has one menu for the current cell, whereas each edit makes its own for its
        // field.
        return way == Way::Grid ? grid->createContextMenu(nullptr)
                                : (column == 0 ? idEdit : nimi)->createDataMenu();
    }
    QString shown(Way way, int column) const {
        // An open editor comes first, as its text may not have reached the model yet; with no
        // editor the cell's own editing text is what the user sees.
        if (way == Way::Grid)
            return grid->cellEditor() != nullptr
                       ? grid->cellEditor()->text()
                       : grid->model()->index(0, column).data(Qt::EditRole).toString();
        return (column == 0 ? idEdit : nimi)->text();
    }
    bool typed(Way way, int column) const {
        // True while the control holds text that has not been written to the field.
        return way == Way::Grid ? grid->cellModified()
                                : (column == 0 ? idEdit : nimi)->textModified();
    }
};

TEST_P(ControlCommands, TakeTheTypedTextAsTheLatestChange) {
    const auto& [way, c] = GetParam();
    open(3);
    type(way, c.column, QString::fromUtf8(c.typed));
    // Typing alone must already have put the row in edit while the text is still unwritten;
    // otherwise the command would have nothing pending to deal with.
    ASSERT_EQ(ds.state(), DataSetState::dsEdit);
    ASSERT_TRUE(typed(way, c.column));
    EXPECT_TRUE(triggerItem(menu(way, c.column), QString::fromUtf8(c.item)));
    // Delivers events the command may have left in the queue before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), c.state);
    const Field& field = ds.field(c.column);
    EXPECT_EQ(field.isNull() ? QStringLiteral("<null>") : field.editText(),
              QString::fromUtf8(c.value));
    EXPECT_EQ(shown(way, c.column), QString::fromUtf8(c.shown));
    // The dialog is looked for among the children of the form and deleted here, so that it is gone
    // before the remaining checks; deleting null does nothing when it was not opened.
    auto* editor = form.findChild<ValueEditorDialog*>();
    EXPECT_EQ(editor != nullptr, c.editorOpened);
    delete editor;
    EXPECT_EQ(errors, *c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{});
    EXPECT_EQ(typed(way, c.column), c.stillTyped);
    // Nothing is posted by any of these commands: they drop the edit or leave it pending.
    EXPECT_EQ(ds.changeCount(), 0);
}

using S = DataSetState;
// Combines 2 ways with 5 commands into 10 tests. Reverting and setting to NULL discard the typed
// text without writing it. Editing the whole value needs it written first, so there a refused text
// is reported and the editor stays closed.
INSTANTIATE_TEST_SUITE_P(
    Commands, ControlCommands,
    ::testing::Combine(
        ::testing::Values(Way::Grid, Way::Edit),
        ::testing::Values(CommandCase{"RevertRowDropsIt", 1, "Zz", "Revert row", S::dsBrowse,
                                      "row1", "row1", false, "", false},
                          CommandCase{"RevertAllDropsIt", 1, "Zz", "Revert all...", S::dsBrowse,
                                      "row1", "row1", false, "", false},
                          CommandCase{"SetToNullDropsIt", 1, "Zz", "Set to NULL", S::dsEdit,
                                      "<null>", "", false, "", false},
                          CommandCase{"WholeValueWritesItFirst", 1, "Zz", "Edit whole value...",
                                      S::dsEdit, "Zz", "Zz", true, "", false},
                          CommandCase{"WholeValueOfARefusedTextStaysClosed", 0, "1-2",
                                      "Edit whole value...", S::dsEdit, "1", "1-2", false,
                                      "'1-2' is not a valid integer value.", true})),
    [](const ::testing::TestParamInfo<std::tuple<Way, CommandCase>>& p) {
        // The way goes in front, as in "GridRevertRowDropsIt", because the command names alone
        // would occur twice.
        return std::string(std::get<0>(p.param) == Way::Grid ? "Grid" : "Edit") +
               std::get<1>(p.param).name;
    });

} // namespace
} // namespace lirko::test
