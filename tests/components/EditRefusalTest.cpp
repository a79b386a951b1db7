// Rows or a column that cannot be changed say why when the user tries, instead of refusing
// silently; nothing changes.
#include "ControlsFixture.h"

#include <QToolButton>
#include <QToolTip>

namespace lirko::test {
namespace {

// Given to the packet as the reason for all its rows, and expected back word for word in the
// tooltips.
const QString kRowsWhy =
    QStringLiteral("The rows cannot be changed: the statement names no table.");
const QString kColumnWhy =
    QStringLiteral("NIMI comes from B, not from A: it cannot be changed here.");

TEST_F(ControlsTest, AColumnOfAnotherTableSaysWhyWhenTyped) {
    std::vector<FieldDef> fields = personFields(false);
    // The flag is what refuses the change, and the reason beside it is just the text to show; the
    // other columns keep theirs as they were.
    fields[1].readOnly = true;
    fields[1].readOnlyReason = kColumnWhy;
    ds.openPacket(packetOf(fields, 2));
    show(grid);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_X);
    // The reason appears as a tooltip and not as an error, so the list of errors must stay empty.
    EXPECT_EQ(QToolTip::text(), kColumnWhy);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_TRUE(errors.isEmpty());

    // Another column of the row takes typing as before.
    QToolTip::hideText();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_7);
    EXPECT_NE(grid->cellEditor(), nullptr);
}

TEST_F(ControlsTest, RowsThatCanBeWrittenNowhereSayWhyInTheGridEditsAndNavigator) {
    DataPacket packet = packetOf(personFields(false), 2);
    // A reason on the packet alone makes the whole dataset unchangeable, without a flag on any
    // field.
    packet.readOnlyReason = kRowsWhy;
    ds.openPacket(std::move(packet));
    nimi->setDataField(QStringLiteral("nimi"));
    show(grid);
    EXPECT_FALSE(ds.canModify());

    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_7);
    EXPECT_EQ(QToolTip::text(), kRowsWhy);
    EXPECT_EQ(grid->cellEditor(), nullptr);

    // The tooltip is global to the application. Unless it is hidden, the text left by the grid
    // would satisfy the check on the edit.
    QToolTip::hideText();
    nimi->setFocus();
    QTest::keyClick(nimi, Qt::Key_X);
    EXPECT_EQ(QToolTip::text(), kRowsWhy);
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);

    const auto buttons = nav->findChildren<QToolButton*>();
    // The buttons are indexed by the navigator's constants below, so their number has to match
    // first.
    ASSERT_EQ(buttons.size(), DBNavigator::ButtonCount);
    for (int i = 0; i < DBNavigator::ButtonCount; ++i) {
        SCOPED_TRACE(i);
        // Relies on the buttons from nbInsert to nbCancel standing together in the enumeration; a
        // button added between them would be expected to be disabled with the reason as its
        // tooltip.
        const bool changesRows = i >= DBNavigator::nbInsert && i <= DBNavigator::nbCancel;
        if (changesRows) {
            EXPECT_FALSE(buttons[i]->isEnabled());
        }
        EXPECT_EQ(buttons[i]->toolTip(), changesRows ? kRowsWhy : QString());
    }
    // The rows can still be read again.
    EXPECT_TRUE(buttons[DBNavigator::nbRefresh]->isEnabled());
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
} // namespace lirko::test
