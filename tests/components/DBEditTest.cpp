/*
 * Checks how a data-bound line edit follows its data set and writes back into it. The tests work
 * on the controls and the data set of the shared ControlsTest fixture: open(n) loads n rows,
 * simulated keys or focus changes act on an edit, and the assertions read the edit's text, the
 * data set state and the error list. Typing moves the data set into edit or insert state, leaving
 * the edit writes the text into the pending row, and only a post raises changeCount. The free
 * functions replay a reopening on other fields and measure how much text an edit takes.
 */
#include "ControlsFixture.h"
#include "core/Exceptions.h"

#include <QToolButton>

namespace lirko::test {
namespace {

// Has a number as field 0, so runQuery binds the edit to an integer. It has no ID field, so an
// edit still bound to ID would make the open fail.
std::vector<FieldDef> numberFirstFields() {
    return {
        FieldDef{QStringLiteral("NRO"), FieldType::ftInteger, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 10, 0, 0, false, false},
        FieldDef{QStringLiteral("NOTE"), FieldType::ftMemo, 0, 0, 0, false, false},
    };
}

// Has a string as field 0 whose size, 60, lies above the starting limit of 40 and below the 70
// characters that acceptedLength types.
std::vector<FieldDef> longNameFields() {
    return {
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 60, 0, 0, false, false},
        FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("NOTE"), FieldType::ftMemo, 0, 0, 0, false, false},
    };
}

TEST_F(ControlsTest, BindsByNameIgnoringCaseAndShowsTheRow) {
    open(3);
    ASSERT_NE(nimi->field(), nullptr);
    EXPECT_EQ(nimi->field()->fieldName(), "NIMI");
    EXPECT_EQ(nimi->text(), "row1");
    EXPECT_EQ(idEdit->text(), "1");
    EXPECT_TRUE(idEdit->alignment() & Qt::AlignRight);
    ds.next();
    EXPECT_EQ(nimi->text(), "row2");
    // An empty name unbinds the edit, which also clears the text it showed.
    nimi->setDataField(QString());
    EXPECT_EQ(nimi->field(), nullptr);
    EXPECT_EQ(nimi->text(), "");
}

TEST_F(ControlsTest, AWrongFieldNameFailsWithTheEditsName) {
    open(3);
    try {
        nimi->setDataField(QStringLiteral("Puuttuu"));
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), "DBEditNimi: Field 'Puuttuu' not found");
    }
    // A failed bind does not fall back to the former field: the edit ends up unbound and empty.
    EXPECT_EQ(nimi->field(), nullptr);
    EXPECT_EQ(nimi->text(), "");
}

TEST_F(ControlsTest, AWrongFieldNameFailsTheOpen) {
    // The name is set before any result is open, so it can only be checked when the packet
    // arrives. The packet has no rows: the field list alone makes the open fail.
    nimi->setDataField(QStringLiteral("NIMI"));
    try {
        ds.openPacket(packetOf(
            {FieldDef{QStringLiteral("X"), FieldType::ftInteger, 0, 0, 0, false, false}}, 0));
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), "DBEditNimi: Field 'NIMI' not found");
    }
}

// What RunQuery does to the name edit: unbind, reopen on a new result, bind to field 0.
void runQuery(ClientDataSet& ds, DBEdit& edit, std::vector<FieldDef> fields) {
    // Unbinding comes first because openPacket throws when a bound name is not in the new result,
    // for example an edit still on ID when numberFirstFields is opened.
    edit.setDataField(QString());
    ds.close();
    ds.openPacket(packetOf(std::move(fields), 2));
    edit.setDataField(ds.field(0).fieldName());
}

// Types 70 characters over the selected text and returns how many stayed. 70 is more than any
// limit used here, so a result of 70 means no limit. The length is read before Escape, which puts
// the row's own text back.
int acceptedLength(DBEdit& edit) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QString(70, u'a'));
    const int length = static_cast<int>(edit.text().size());
    QTest::keyClick(&edit, Qt::Key_Escape);
    return length;
}

// Follows the limit through successive results: 40 before the first open, 10 and then 60 from the
// size of the string field, 0 on a number. After that it stays 0, even on the 60-character field
// again.
TEST_F(ControlsTest, TheLengthRuleAcrossResults) {
    EXPECT_EQ(nimi->lengthLimit(), 40);
    open(3);
    // The later results include one without an ID field, and a second edit still bound to ID would
    // fail that open.
    idEdit->setDataField(QString());
    EXPECT_EQ(nimi->lengthLimit(), 10);
    EXPECT_EQ(acceptedLength(*nimi), 10);

    runQuery(ds, *nimi, longNameFields());
    EXPECT_EQ(nimi->lengthLimit(), 60);

    runQuery(ds, *nimi, numberFirstFields());
    EXPECT_EQ(nimi->lengthLimit(), 0);

    runQuery(ds, *nimi, personFields());
    ASSERT_EQ(nimi->field()->fieldName(), "ID");
    runQuery(ds, *nimi, longNameFields());
    EXPECT_EQ(nimi->lengthLimit(), 0) << "no limit for ever once a number was shown";
    EXPECT_EQ(acceptedLength(*nimi), 70);
}

TEST_F(ControlsTest, FieldFormEditsHaveNoLimit) {
    open(3);
    // The same NIMI field limits the name edit to 10 characters, so the limit depends on the edit
    // and not on the field alone.
    idEdit->setDataField(QStringLiteral("NIMI"));
    EXPECT_EQ(idEdit->lengthLimit(), 0);
    EXPECT_EQ(acceptedLength(*idEdit), 70);
}

TEST_F(ControlsTest, LettersIntoAnIntegerEditAreDropped) {
    open(3);
    idEdit->setFocus();
    idEdit->selectAll();
    // Only 4 and 5 get through. They replace the selected text and are enough to put the data set
    // into edit state.
    QTest::keyClicks(idEdit, QStringLiteral("a4b5!"));
    EXPECT_EQ(idEdit->text(), "45");
    EXPECT_EQ(ds.state(), DataSetState::dsEdit);
}

// One key press and the state expected after it; dsBrowse means that the key must not start an
// edit. The name becomes part of the test's name.
struct StartKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    DataSetState state;
};

// GoogleTest does not let TEST_F and TEST_P share one fixture class, so the parameter is added in
// a derived one.
class EditStartKeys : public ControlsTest, public ::testing::WithParamInterface<StartKey> {};

TEST_P(EditStartKeys, AskTheDataSetToEditOnlyWhenTheyChangeTheText) {
    open(3);
    nimi->setFocus();
    QTest::keyClick(nimi, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(ds.state(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditStartKeys,
    ::testing::Values(
        StartKey{"Character", Qt::Key_X, Qt::NoModifier, DataSetState::dsEdit},
        StartKey{"Backspace", Qt::Key_Backspace, Qt::NoModifier, DataSetState::dsEdit},
        StartKey{"Delete", Qt::Key_Delete, Qt::NoModifier, DataSetState::dsEdit},
        StartKey{"CtrlV", Qt::Key_V, Qt::ControlModifier, DataSetState::dsEdit},
        StartKey{"CtrlX", Qt::Key_X, Qt::ControlModifier, DataSetState::dsEdit},
        StartKey{"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier, DataSetState::dsEdit},
        StartKey{"Left", Qt::Key_Left, Qt::NoModifier, DataSetState::dsBrowse},
        StartKey{"CtrlC", Qt::Key_C, Qt::ControlModifier, DataSetState::dsBrowse},
        StartKey{"Home", Qt::Key_Home, Qt::NoModifier, DataSetState::dsBrowse}),
    [](const ::testing::TestParamInfo<StartKey>& p) { return std::string(p.param.name); });

// With no row to edit, the first character starts an insert. The full text is checked because that
// change of state must not swallow or reload what was typed.
TEST_F(ControlsTest, TypingIntoAnEmptyResultStartsANewRow) {
    open(0);
    nimi->setFocus();
    QTest::keyClicks(nimi, QStringLiteral("uusi"));
    EXPECT_EQ(ds.state(), DataSetState::dsInsert);
    EXPECT_EQ(nimi->text(), "uusi");
}

// Escape in an edit undoes only the text: it comes back from the row, selected, while the data set
// stays in edit state.
TEST_F(ControlsTest, EscapeReloadsAndSelectsKeepingTheRowState) {
    open(3);
    nimi->setFocus();
    nimi->selectAll();
    QTest::keyClicks(nimi, QStringLiteral("zz"));
    ASSERT_EQ(ds.state(), DataSetState::dsEdit);
    QTest::keyClick(nimi, Qt::Key_Escape);
    EXPECT_EQ(nimi->text(), "row1");
    EXPECT_EQ(nimi->selectedText(), "row1");
    EXPECT_EQ(ds.state(), DataSetState::dsEdit);
    EXPECT_FALSE(nimi->textModified());
}

TEST_F(ControlsTest, LeavingWritesIntoThePendingRowWithoutPosting) {
    open(3);
    nimi->setFocus();
    nimi->selectAll();
    QTest::keyClicks(nimi, QStringLiteral("uusi"));
    other->setFocus();
    EXPECT_EQ(ds.state(), DataSetState::dsEdit);
    // The text has reached the pending record, but changeCount counts posted rows only and so
    // stays 0.
    EXPECT_EQ(ds.field(1).editText(), "uusi");
    EXPECT_EQ(ds.changeCount(), 0);
    // Shown at once by the other controls on the data source.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1), Qt::DisplayRole).toString(), "uusi");
}

TEST_F(ControlsTest, AConversionFailureSelectsTheTextAndKeepsTheFocus) {
    open(3);
    idEdit->setFocus();
    idEdit->selectAll();
    // Digits and the minus sign are accepted as they are typed, so "1-" can be entered and fails
    // only when leaving the edit converts it.
    QTest::keyClicks(idEdit, QStringLiteral("1-"));
    other->setFocus();
    EXPECT_EQ(errors, QStringList{"'1-' is not a valid integer value."});
    EXPECT_EQ(focus(), idEdit);
    EXPECT_EQ(idEdit->selectedText(), "1-");
    EXPECT_EQ(ds.state(), DataSetState::dsEdit);
}

TEST_F(ControlsTest, APostFromTheNavigatorTakesTheEditsTextFirst) {
    open(3);
    nimi->setFocus();
    nimi->selectAll();
    QTest::keyClicks(nimi, QStringLiteral("posted"));
    // The typed text is still in the edit when the button is clicked. It has to reach the row
    // before the post, or the old row1 would be kept.
    QTest::mouseClick(nav->button(DBNavigator::nbPost), Qt::LeftButton);
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(nimiAt(0), "posted");
}

TEST_F(ControlsTest, NullLooksDifferentButItsTextStaysEmpty) {
    open(3);
    // NOTE is null in these rows. The placeholder marks the null, while text() stays empty so that
    // the mark is not mistaken for a value.
    idEdit->setDataField(QStringLiteral("NOTE"));
    EXPECT_EQ(idEdit->text(), "");
    EXPECT_FALSE(idEdit->placeholderText().isEmpty());
    EXPECT_TRUE(nimi->placeholderText().isEmpty());
}

} // namespace
} // namespace lirko::test
