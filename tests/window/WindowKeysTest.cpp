// The window's keys from anywhere: the focus between the statement and the grid, the menu of what
// has the focus, the pages, the find, filter and sort keys, posting a row, the list of keys and a
// grid menu that names every command with its key; what Update then writes is read back.
#include "app/LirkoForm.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/FindBar.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using enum test::LirColumn;

// Everything here works on the application's current focus, so a test calls startShown before it
// uses these helpers.
class WindowKeysTest : public test::ShownWindowFixture {
public:
    // The key goes to whatever widget has the focus at that moment, not to a named control. A test
    // therefore proves that the window acts on the key from where the user is.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // A focused child counts as well, because an open cell editor sits inside the grid and takes
    // the focus itself. With no focus widget at all both tests are false.
    bool gridHasFocus() const {
        QWidget* focus = QApplication::focusWidget();
        return focus == &grid() || grid().isAncestorOf(focus);
    }
    FindBar* findBar() const {
        return grid().parentWidget()->findChild<FindBar*>(QStringLiteral("DBGrid1FindBar"));
    }
    // The items of the menu a key opens, which is then closed.
    QStringList menuOfKey(QWidget* focus, Qt::Key menuKey, Qt::KeyboardModifiers modifiers) {
        QStringList items;
        // The timer is set before the key is sent because a menu may run an event loop of its own,
        // and then keyClick does not return until the menu closes. The timer fires in that loop,
        // or else in processEvents below, so the reference to items is still good in either case.
        QTimer::singleShot(0, [&items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup the list stays empty, which the callers see as a failed check.
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    items << action->text();
            }
            // Closing ends the loop of a menu that runs one, and keyClick can return.
            menu->close();
        });
        // A closed menu leaves the offscreen window inactive.
        QApplication::setActiveWindow(form.get());
        // The focus is set after the window is activated, since a widget in an inactive window
        // does not become the application's focus widget.
        focus->setFocus();
        QTest::keyClick(focus, menuKey, modifiers);
        QApplication::processEvents(); // a menu that opens without a loop of its own
        return items;
    }
};

TEST_F(WindowKeysTest, TheFocusMovesBetweenTheStatementAndTheGrid) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    form->EditHakuehto->setFocus();
    // The cases are steps of one sequence: each starts from the focus that the one before it left,
    // so their order matters.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toGrid;
    } cases[] = {
        {"F6 to the grid", Qt::Key_F6, {}, true},
        {"F6 back", Qt::Key_F6, {}, false},
        {"Ctrl+L to the grid", Qt::Key_L, Qt::ControlModifier, true},
        {"Ctrl+L back", Qt::Key_L, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key(c.key, c.modifiers);
        EXPECT_EQ(gridHasFocus(), c.toGrid);
        // On the way back the focus must be on the statement edit itself; merely having left the
        // grid is not enough.
        EXPECT_EQ(QApplication::focusWidget() == form->EditHakuehto, !c.toGrid);
    }
    // From the page "Lomake", the first page comes forward with its grid.
    form->PageControl1->setCurrentIndex(1);
    // Changing the page can move the focus, so it is set again after the change.
    form->EditHakuehto->setFocus();
    key(Qt::Key_F6);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(gridHasFocus());
    // The statement is unchanged, so none of the keys was typed into it as text.
    EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from lir"));
}

TEST_F(WindowKeysTest, ShiftF10AndTheMenuKeyOpenTheMenuOfWhatHasTheFocus) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    grid().setFocus();
    // Both keys must give the same complete menu.
    for (const auto& [menuKey, modifiers] :
         {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
          std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
        SCOPED_TRACE(menuKey);
        // The items are compared whole, as label, tab and key. A command whose key changed, or one
        // listed below without a key that gained one, fails the check; extra items in the menu do
        // not.
        const QStringList items = menuOfKey(&grid(), menuKey, modifiers);
        // Every command of the grid with its key.
        for (const char* item : {"Undo\tCtrl+Z",
                                 "Copy\tCtrl+C",
                                 "Paste\tCtrl+V",
                                 "Set to NULL\tCtrl+Shift+N",
                                 "Pending changes...\tCtrl+Shift+U",
                                 "Select all\tCtrl+A",
                                 "Select rows\tShift+Space",
                                 "Select columns\tCtrl+Space",
                                 "Copy with names\tCtrl+Shift+C",
                                 "Copy as INSERT statements",
                                 "Copy as UPDATE statements",
                                 "Fill down\tCtrl+D",
                                 "Delete rows...\tCtrl+Delete",
                                 "Post row\tCtrl+S",
                                 "Find...\tCtrl+F",
                                 "Filter...\tCtrl+Shift+F",
                                 "Sort by this column\tCtrl+Shift+O",
                                 "Open table...\tCtrl+T",
                                 "Keys\tF1",
                                 "Export as CSV..."})
            EXPECT_TRUE(items.contains(QString::fromUtf8(item))) << item;
    }
    // The statement edit's own menu.
    EXPECT_FALSE(menuOfKey(form->EditHakuehto, Qt::Key_F10, Qt::ShiftModifier).isEmpty());
}

TEST_F(WindowKeysTest, FindFilterAndSortKeysReachTheGridFromTheStatement) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    const QString statement = form->EditHakuehto->text();
    // The pages are the grid's own (0) and one without a grid (3). From either one the bar must
    // open on page 0 with the focus in the field that belongs to the key.
    const struct {
        const char* name;
        int page; // in front when the key is typed
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus; // the object name of the control that then has the focus
    } cases[] = {
        {"Ctrl+F with the grid's page in front", 0, Qt::Key_F, Qt::ControlModifier, "FindText"},
        {"Ctrl+Shift+F with the grid's page in front", 0, Qt::Key_F,
         Qt::ControlModifier | Qt::ShiftModifier, "FilterText"},
        {"Ctrl+F on a page without a grid", 3, Qt::Key_F, Qt::ControlModifier, "FindText"},
        {"Ctrl+Shift+F on a page without a grid", 3, Qt::Key_F,
         Qt::ControlModifier | Qt::ShiftModifier, "FilterText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before each case, so that a visible bar below is the work of this key and not
        // left over from the case before.
        findBar()->closeBar();
        form->PageControl1->setCurrentIndex(c.page);
        form->EditHakuehto->setFocus();
        key(c.key, c.modifiers);
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        EXPECT_TRUE(findBar()->isVisible());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        EXPECT_EQ(form->EditHakuehto->text(), statement);
    }
    findBar()->closeBar();
    // The sort key takes the grid's current column, here NIMI, although the focus is in the
    // statement edit when it is typed.
    grid().setCurrentIndex(grid().model()->index(0, kNimi));
    form->EditHakuehto->setFocus();
    key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cds().view().sortColumn(), kNimi);
    EXPECT_EQ(cds().view().sortDirection(), SortDirection::Ascending);
    EXPECT_EQ(form->EditHakuehto->text(), statement);
}

TEST_F(WindowKeysTest, CtrlPageKeysTurnPagesOutsideTheGridOnly) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    key(Qt::Key_PageUp, Qt::ControlModifier);
    // The pages wrap around: the first PageUp goes from 1 to 0, the second from 0 to the last
    // page, 3.
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1->currentIndex(), 3);
    // The grid is on page 0, which must be in front before the grid can take the focus.
    form->PageControl1->setCurrentIndex(0);
    grid().setFocus();
    key(Qt::Key_PageDown, Qt::ControlModifier); // the grid's: its last visible row
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(cds().recNo(), 3);
}

TEST_F(WindowKeysTest, CtrlSPostsTheRowWithoutMoving) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    // In the grid, with the cell editor open.
    grid().setFocus();
    // Model rows count from 0 and recNo from 1, so index 1 here is record 2 below.
    grid().setCurrentIndex(grid().model()->index(1, kHuom));
    QTest::keyClick(&grid(), Qt::Key_F2);
    ASSERT_NE(grid().cellEditor(), nullptr);
    QTest::keyClicks(grid().cellEditor(), QStringLiteral("Uusi"));
    // The cell editor has the focus, so the key must first bring its text into the row and then
    // post. If the text were dropped, the change count would stay 0.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(cds().state(), DataSetState::dsBrowse);
    EXPECT_EQ(cds().changeCount(), 1);
    EXPECT_EQ(cds().recNo(), 2);
    // In the name edit, which shows the first column (ID).
    form->DBEditNimi->setFocus();
    form->DBEditNimi->selectAll();
    QTest::keyClicks(form->DBEditNimi, QStringLiteral("7"));
    // Typing alone puts the dataset into edit state, and the focus stays in the edit.
    EXPECT_EQ(cds().state(), DataSetState::dsEdit);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEditNimi);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(cds().state(), DataSetState::dsBrowse);
    EXPECT_EQ(cds().changeCount(), 1); // the same row again
    EXPECT_EQ(cds().recNo(), 2);
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    // The row is looked up by its name because its ID has just become 7. Both edits, one from the
    // grid and one from the name edit, must arrive in the same row.
    EXPECT_EQ(db.queryText("select ID || '|' || HUOM from LIR where NIMI starting 'B'"), "7|Uusi");
}

TEST_F(WindowKeysTest, F1ListsTheKeys) {
    test::TestDatabase db(test::kWindowLirTable);
    startShown(db);
    key(Qt::Key_F1);
    // The key has returned while the list is still open, so the dialog does not hold up the caller
    // with a loop of its own.
    auto* list = form->findChild<QDialog*>(QStringLiteral("KeyList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    const QString text = list->findChild<QPlainTextEdit*>()->toPlainText();
    // A sample of the text only; "F6, Ctrl+L" must stand as one entry, since both keys do the
    // same.
    for (const char* part : {"Ctrl+D", "Fill down", "F6, Ctrl+L", "Shift+F10", "Ctrl+S", "Ctrl+F"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    list->close();
}

} // namespace
} // namespace lirko
