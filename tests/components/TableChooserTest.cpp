/*
 * Drives the dialog for choosing a table through its filter, its box for system tables, its
 * refresh button and the keyboard. The dialog gets its tables from a callback, here the fixture's
 * read(), which notes every request so that a test can tell how often and in what way the tables
 * were read. Tests change a control and then compare the names shown, the name chosen and the
 * columns listed for it. No database is involved.
 */
#include "components/dialogs/TableChooser.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class TableChooserTest : public ::testing::Test {
protected:
    // The flag is true when the tables are to be read anew. PROJECT comes only then, so its
    // presence in the list proves that the dialog uses the result of the second read.
    std::vector<TableChoice> read(bool refresh) {
        reads << refresh;
        std::vector<TableChoice> tables = {
            {"DEPARTMENT", TableChoice::Kind::Table, {"DEPT_NO  CHAR(3) NOT NULL"}},
            {"EMPLOYEE", TableChoice::Kind::Table, {"EMP_NO  SMALLINT NOT NULL", "LAST_NAME"}},
            {"PHONE_LIST", TableChoice::Kind::View, {"EMP_NO  SMALLINT"}},
            {"RDB$RELATIONS", TableChoice::Kind::System, {"RDB$RELATION_NAME  CHAR(63)"}},
        };
        if (refresh)
            tables.push_back({"PROJECT", TableChoice::Kind::Table, {"PROJ_ID  CHAR(5)"}});
        return tables;
    }

    // It is declared before the chooser because the callback writes to it, and the chooser may
    // call as soon as it is built.
    QList<bool> reads;
    TableChooser chooser{[this](bool refresh) { return read(refresh); }};
};

TEST_F(TableChooserTest, ListsFiltersAndShowsColumns) {
    chooser.show();
    // Showing the dialog has cost one read, and without a refresh. The system table was in its
    // result but is hidden while the box is unchecked.
    EXPECT_EQ(reads, QList<bool>{false});
    EXPECT_EQ(chooser.shownNames(), (QStringList{"DEPARTMENT", "EMPLOYEE", "PHONE_LIST"}));
    EXPECT_EQ(chooser.chosenName(), QStringLiteral("DEPARTMENT"));
    EXPECT_EQ(chooser.columnView()->toPlainText(), QStringLiteral("DEPT_NO  CHAR(3) NOT NULL"));

    struct Step {
        const char* name;
        QString filter;
        bool system;
        QStringList shown;
        QString chosen;
    };
    // The steps run on one dialog, each setting both box and filter. "e" occurs in three names,
    // but the choice falls on EMPLOYEE, which begins with it, and not on DEPARTMENT, which comes
    // first. With no match the choice is an empty name.
    const Step steps[] = {
        {"part of a name, any case", "loy", false, {"EMPLOYEE"}, "EMPLOYEE"},
        {"a beginning is preferred",
         "e",
         false,
         {"DEPARTMENT", "EMPLOYEE", "PHONE_LIST"},
         "EMPLOYEE"},
        {"system tables on request", "rel", true, {"RDB$RELATIONS"}, "RDB$RELATIONS"},
        {"nothing matches", "xyz", true, {}, ""},
        {"no filter", "", false, {"DEPARTMENT", "EMPLOYEE", "PHONE_LIST"}, "DEPARTMENT"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        chooser.systemBox()->setChecked(step.system);
        chooser.filterEdit()->setText(step.filter);
        EXPECT_EQ(chooser.shownNames(), step.shown);
        EXPECT_EQ(chooser.chosenName(), step.chosen);
    }
    // Filtering moves the choice to EMPLOYEE, and the column view follows it, one column to a
    // line.
    chooser.filterEdit()->setText(QStringLiteral("EMP"));
    EXPECT_EQ(chooser.columnView()->toPlainText(),
              QStringLiteral("EMP_NO  SMALLINT NOT NULL\nLAST_NAME"));
}

TEST_F(TableChooserTest, DownInTheFilterMovesEnterChooses) {
    chooser.show();
    chooser.filterEdit()->setFocus();
    // The keys go to the filter edit, which keeps the focus while the choice moves in the list:
    // from DEPARTMENT over EMPLOYEE to PHONE_LIST.
    QTest::keyClick(chooser.filterEdit(), Qt::Key_Down);
    QTest::keyClick(chooser.filterEdit(), Qt::Key_Down);
    EXPECT_EQ(chooser.chosenName(), QStringLiteral("PHONE_LIST"));
    QTest::keyClick(chooser.filterEdit(), Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenName(), QStringLiteral("PHONE_LIST"));
}

TEST_F(TableChooserTest, EnterWithNothingShownChoosesNothingRefreshReadsAgain) {
    chooser.show();
    chooser.filterEdit()->setText(QStringLiteral("PROJ"));
    QTest::keyClick(chooser.filterEdit(), Qt::Key_Return);
    // Enter must not accept the dialog while nothing is chosen, or the caller would get an empty
    // name.
    EXPECT_TRUE(chooser.isVisible());
    chooser.refreshButton()->click();
    EXPECT_EQ(reads, (QList<bool>{false, true}));
    // The filter stays; the new table shows and can be chosen.
    EXPECT_EQ(chooser.shownNames(), QStringList{"PROJECT"});
    QTest::keyClick(chooser.filterEdit(), Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenName(), QStringLiteral("PROJECT"));
}

TEST_F(TableChooserTest, TypingFiltersAfterTheBoxAndRefresh) {
    chooser.show();
    chooser.activateWindow();
    // Without an active window there is no focus widget, and the key presses below would have no
    // receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    QTest::mouseClick(chooser.systemBox(), Qt::LeftButton);
    ASSERT_TRUE(chooser.systemBox()->isChecked());
    // The keys are sent to whatever has the focus after the click, not to the filter by name, so
    // the test fails if the focus stays on the box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rel"));
    EXPECT_EQ(chooser.filterEdit()->text(), QStringLiteral("rel"));
    EXPECT_EQ(chooser.shownNames(), QStringList{"RDB$RELATIONS"});

    chooser.refreshButton()->setFocus();
    QTest::keyClick(chooser.refreshButton(), Qt::Key_Space);
    EXPECT_EQ(reads, (QList<bool>{false, true}));
    // Backspace takes only the last letter, so the refresh has kept the filter text and has not
    // left it selected; "re" still matches just the system table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(chooser.filterEdit()->text(), QStringLiteral("re"));
    EXPECT_EQ(chooser.shownNames(), QStringList{"RDB$RELATIONS"});
}

} // namespace
} // namespace lirko
