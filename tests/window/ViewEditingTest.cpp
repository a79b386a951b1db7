// The row the user acts on in a sorted or filtered grid is the row that changes: clicks, keys,
// deletes, pastes and edits that move their row, through the real window on a real database,
// and what Update then writes.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "components/controls/FindBar.h"
#include "components/dialogs/Confirm.h"
#include "components/progress/ProgressWindow.h"
#include "data/dataset/ClientDataSet.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using enum test::LirColumn;

// Starts from a copy of the shared table, so kWindowLirTable itself stays as it is. The two added
// rows make the orders differ: by name ID 5 comes second, and "hki" matches 1, 4 and 5, which are
// not adjacent in ID order.
std::vector<std::string> viewLirTable() {
    std::vector<std::string> table = test::kWindowLirTable;
    table.push_back("insert into LIR values (4, 'Virtanen Matti', 'HKI-04', 4100.00, null)");
    table.push_back("insert into LIR values (5, 'Aaltonen Eeva', 'HKI-05', 2500.00, 'Hoitaja')");
    return table;
}

// Every row as "ID|NIMI|KOODI|HUOM" with <null> for NULL, by ID.
const char* const kViewRowsSql =
    "select list(R, ' / ') from (select ID || '|' || NIMI || '|' || "
    "coalesce(trim(KOODI), '<null>') || '|' || coalesce(HUOM, '<null>') as R "
    "from LIR order by ID)";

// The rows as they start, in the format of kViewRowsSql. A case uses these for the rows it must
// leave alone and spells out the ones it changes. PALKKA is not part of the text.
const char* const kRow1 = "1|Aalto Aino|HKI-01|Arkkitehti";
const char* const kRow2 = "2|Bäckström Björn|TKU-02|<null>";
const char* const kRow3 = "3|Čelić Željko|<null>|Muuttanut";
const char* const kRow4 = "4|Virtanen Matti|HKI-04|<null>";
const char* const kRow5 = "5|Aaltonen Eeva|HKI-05|Hoitaja";

// Joins with the separator that list() uses in kViewRowsSql, so the result compares directly with
// the query's text: two items give "a / b", one gives "a".
std::string rows(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items)
        text += (text.empty() ? "" : " / ") + std::string(item);
    return text;
}

// The case actions reach the fixture through a ViewEditingTest&, and the class that TEST_F derives
// could not use protected members through such a reference.
class ViewEditingTest : public test::ShownWindowFixture {
public:
    // Public: the cases' actions use them.
    int confirmations = 0;

    void SetUp() override {
        ShownWindowFixture::SetUp();
        // Answers yes to a confirmation and counts it, so a case can check that it was asked. The
        // hook captures this fixture, which is why TearDown has to remove it.
        setConfirmHook([this](const QString&) {
            ++confirmations;
            return true;
        });
    }
    // The window goes first, while the hooks it may call are still set. The base class's reset of
    // form then finds it already empty.
    void TearDown() override {
        form.reset();
        setConfirmHook({});
        ShownWindowFixture::TearDown();
    }

    // toInt gives 0 for text that is no number, which is how a grid with no row shown reads as ID
    // 0.
    int currentId() const { return cds().field(kId).displayText().toInt(); }
    // Searches the grid's model, so the result is the row as shown under the present sort and
    // filter, and it goes stale once either changes. A missing ID fails the test but does not stop
    // it: the caller goes on with row 0.
    int rowOfId(int id) const {
        for (int row = 0; row < grid().model()->rowCount(); ++row) {
            if (grid().model()->index(row, kId).data().toString().toInt() == id)
                return row;
        }
        ADD_FAILURE() << "no row of ID " << id;
        return 0;
    }
    // visualRect is in viewport coordinates, so the click must go to the viewport, not to the
    // grid. The cell has to be scrolled into view.
    void clickCell(int row, int column) const {
        const QRect cell = grid().visualRect(grid().model()->index(row, column));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
    void clickId(int id, int column) const { clickCell(rowOfId(id), column); }
    void clickTitle(int column) const {
        QHeaderView* header = grid().horizontalHeader();
        // The middle of the title, away from the edges where a press would start resizing the
        // column.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Types into the current cell: the first key opens the cell editor.
    void type(const QString& text) const {
        // The text must not be empty, and its first character must be Latin-1. With a single
        // character, such as "Q", mid(1) is empty and nothing more is sent.
        QTest::keyClick(&grid(), text.front().toLatin1());
        // Returns from type() alone; the calling case carries on after the failure.
        ASSERT_NE(grid().cellEditor(), nullptr);
        QTest::keyClicks(grid().cellEditor(), text.mid(1));
    }
    // Goes to whatever has the focus, the open cell editor or the grid, as a real key press would.
    // The grid or its editor must therefore hold the focus when a case means the key for them.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void paste(const QString& text) const {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
    }
    // An open cell editor is a descendant of the grid, so it counts as the grid having the focus.
    bool gridHasFocus() const {
        QWidget* focus = QApplication::focusWidget();
        return focus == &grid() || grid().isAncestorOf(focus);
    }
    // Looks among the siblings of the grid for the name built from the grid's own; null when there
    // is none or it is not a FindBar.
    FindBar* findBar() const {
        return dynamic_cast<FindBar*>(grid().parentWidget()->findChild<QWidget*>(
            grid().objectName() + QStringLiteral("FindBar"), Qt::FindDirectChildrenOnly));
    }
    bool navigatorEnabled(DBNavigator::Button button) const {
        return form->DBNavigator1->button(button)->isEnabled();
    }
};

TEST_F(ViewEditingTest, TheRowActedOnIsTheRowUpdateWrites) {
    struct Case {
        const char* name;
        std::function<void(ViewEditingTest&)> act;
        int current; // the ID current afterwards; 0 when no row is shown
        std::string database;
    };
    const Case cases[] = {
        {"a title click keeps the clicked row, which Ctrl+Delete then deletes",
         [](ViewEditingTest& t) {
             t.clickId(5, kNimi);
             // The sort gives 1, 5, 2, 3, 4, so ID 5 moves from row 4 to row 1 and must stay
             // current there. Deleting it leaves the next row shown, ID 2, current.
             t.clickTitle(kNimi);
             EXPECT_EQ(t.currentId(), 5);
             EXPECT_EQ(t.grid().currentIndex().row(), t.rowOfId(5));
             t.key(Qt::Key_Delete, Qt::ControlModifier);
             EXPECT_EQ(t.confirmations, 1);
         },
         2, rows({kRow1, kRow2, kRow3, kRow4})},
        {"after a sort, a click above the current row and Up move as shown",
         [](ViewEditingTest& t) {
             t.clickTitle(kPalkka); // NULL (3), 2500 (5), 2890.50 (2), 3250 (1), 4100 (4)
             EXPECT_EQ(t.currentId(), 1);
             // ID 1 was the first row before the sort and is now the fourth, so First and Prior
             // must have become enabled.
             EXPECT_TRUE(t.navigatorEnabled(DBNavigator::nbFirst));
             EXPECT_TRUE(t.navigatorEnabled(DBNavigator::nbPrior));
             t.clickId(2, kHuom);
             EXPECT_EQ(t.currentId(), 2);
             // The row above ID 2 as shown is 5; in ID order it would be 1.
             t.key(Qt::Key_Up);
             EXPECT_EQ(t.currentId(), 5);
             t.type(QStringLiteral("Uusi"));
             t.key(Qt::Key_Return);
         },
         5, rows({kRow1, kRow2, kRow3, kRow4, "5|Aaltonen Eeva|HKI-05|Uusi"})},
        {"filtered and sorted, Ctrl+End, Ctrl+Home and the navigator go by the rows shown",
         [](ViewEditingTest& t) {
             t.cds().setFilter(QStringLiteral("hki")); // 1, 4, 5
             t.clickTitle(kPalkka);                    // 2500 (5), 3250 (1), 4100 (4)
             t.key(Qt::Key_End, Qt::ControlModifier);
             EXPECT_EQ(t.currentId(), 4);
             EXPECT_FALSE(t.navigatorEnabled(DBNavigator::nbNext));
             EXPECT_FALSE(t.navigatorEnabled(DBNavigator::nbLast));
             EXPECT_TRUE(t.navigatorEnabled(DBNavigator::nbPrior));
             t.key(Qt::Key_Home, Qt::ControlModifier);
             EXPECT_EQ(t.currentId(), 5);
             EXPECT_FALSE(t.navigatorEnabled(DBNavigator::nbFirst));
             EXPECT_FALSE(t.navigatorEnabled(DBNavigator::nbPrior));
             EXPECT_TRUE(t.navigatorEnabled(DBNavigator::nbNext));
             t.form->DBNavigator1->button(DBNavigator::nbNext)->click();
             EXPECT_EQ(t.currentId(), 1);
             EXPECT_TRUE(t.navigatorEnabled(DBNavigator::nbFirst));
             EXPECT_TRUE(t.navigatorEnabled(DBNavigator::nbLast));
             // key() sends to the focused widget, so the grid must have the focus for Ctrl+Delete
             // to reach it. Deleting ID 1 from 5, 1, 4 leaves 4 current.
             t.grid().setFocus();
             t.key(Qt::Key_Delete, Qt::ControlModifier);
             EXPECT_EQ(t.confirmations, 1);
         },
         4, rows({kRow2, kRow3, kRow4, kRow5})},
        {"a paste into a sorted grid goes to the rows shown below, whatever it does to the order",
         [](ViewEditingTest& t) {
             t.clickTitle(kNimi); // Aalto Aino (1), Aaltonen Eeva (5), Bäckström Björn (2), ...
             t.clickCell(0, kNimi);
             // The lines belong to IDs 1, 5 and 2, the rows shown when the paste began. "Zz yksi"
             // sorts ID 1 to the end; going by row number after that would put "Aa kaksi" into ID
             // 2 instead of 5.
             t.paste(QStringLiteral("Zz yksi\nAa kaksi\nMm kolme\n"));
         },
         2,
         rows({"1|Zz yksi|HKI-01|Arkkitehti", "2|Mm kolme|TKU-02|<null>", kRow3, kRow4,
               "5|Aa kaksi|HKI-05|Hoitaja"})},
        {"a paste into a filtered grid changes the rows shown, also when they leave the filter",
         [](ViewEditingTest& t) {
             t.cds().setFilter(QStringLiteral("aalto"));
             t.clickCell(0, kNimi);
             // Neither new name contains "aalto", so both rows leave the view. The second line
             // must still reach ID 5 although the first has already taken ID 1 out of the filter.
             t.paste(QStringLiteral("Uusi A\nUusi B\n"));
             EXPECT_EQ(t.cds().storedCount(), 5);
             EXPECT_EQ(t.cds().recordCount(), 0);
         },
         0, rows({"1|Uusi A|HKI-01|Arkkitehti", kRow2, kRow3, kRow4, "5|Uusi B|HKI-05|Hoitaja"})},
        {"a paste past the last row shown appends a new row",
         [](ViewEditingTest& t) {
             t.cds().setFilter(QStringLiteral("virtanen"));
             t.clickCell(0, kId);
             // The first line rewrites ID 4 with its own values, and the second finds no row below
             // and becomes ID 6. The new row does not match the filter, so 4 is the row expected
             // to be current.
             t.paste(QStringLiteral("4\tVirtanen Matti\n6\tUusi\n"));
         },
         4, rows({kRow1, kRow2, kRow3, kRow4, kRow5, "6|Uusi|<null>|<null>"})},
        {"an edit that leaves the filter, Down, typing and Return",
         [](ViewEditingTest& t) {
             t.cds().setFilter(QStringLiteral("hki")); // 1, 4, 5
             t.clickId(1, kKoodi);
             t.type(QStringLiteral("TKU-09"));
             // Down posts the edit, and ID 1 drops out of the view. The next row is the one that
             // stood below it, 4; moving on from the place ID 1 left would skip to 5.
             t.key(Qt::Key_Down);
             EXPECT_EQ(t.currentId(), 4);
             EXPECT_TRUE(t.gridHasFocus());
             t.type(QStringLiteral("Q"));
             t.key(Qt::Key_Return);
             EXPECT_TRUE(t.gridHasFocus());
             // Return closes the editor but leaves the row's edit unposted, so the count is still
             // 1. The next Down posts it and makes it 2.
             EXPECT_EQ(t.cds().changeCount(), 1);
             t.key(Qt::Key_Down);
             EXPECT_EQ(t.cds().changeCount(), 2);
         },
         5,
         rows(
             {"1|Aalto Aino|TKU-09|Arkkitehti", kRow2, kRow3, "4|Virtanen Matti|Q|<null>", kRow5})},
        {"an edit that leaves the filter, then the filter cleared in the bar: the edited row "
         "stays current",
         [](ViewEditingTest& t) {
             QTest::keyClick(&t.grid(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
             FindBar* bar = t.findBar();
             ASSERT_NE(bar, nullptr);
             QTest::keyClicks(bar->filterEdit(), QStringLiteral("hki")); // 1, 4, 5
             t.clickId(1, kKoodi);
             t.type(QStringLiteral("TKU-09"));
             // Moves the focus out of the cell editor with the edit still open. By the time the
             // filter is empty the edit must be posted, with all five rows back and ID 1 current.
             QTest::mouseClick(bar->filterEdit(), Qt::LeftButton);
             bar->filterEdit()->selectAll();
             QTest::keyClick(bar->filterEdit(), Qt::Key_Delete);
             EXPECT_EQ(t.cds().recordCount(), 5);
             EXPECT_EQ(t.cds().state(), DataSetState::dsBrowse);
         },
         1, rows({"1|Aalto Aino|TKU-09|Arkkitehti", kRow2, kRow3, kRow4, kRow5})},
        {"an edit that moves its row in a sorted grid, then a click on another row: that row",
         [](ViewEditingTest& t) {
             t.clickTitle(kNimi);
             t.clickId(1, kNimi);
             t.type(QStringLiteral("Zzz"));
             // The click is aimed at row 2 of 1, 5, 2, 3, 4. Posting "Zzz" moves ID 1 to the end
             // and puts ID 3 in that row, yet the row the user clicked, ID 2, must become current.
             t.clickId(2, kHuom);
             EXPECT_EQ(t.currentId(), 2);
             EXPECT_EQ(t.cds().changeCount(), 1);
             t.type(QStringLiteral("Uusi"));
             t.key(Qt::Key_Return);
         },
         2,
         rows({"1|Zzz|HKI-01|Arkkitehti", "2|Bäckström Björn|TKU-02|Uusi", kRow3, kRow4, kRow5})},
        {"an edit that moves its row in a sorted grid, then Down: no new row",
         [](ViewEditingTest& t) {
             t.clickTitle(kNimi);
             t.clickId(1, kNimi);
             t.type(QStringLiteral("Zzz"));
             // ID 5 stood below ID 1 when Down was pressed. Were Down to act after ID 1 had moved
             // to the end, it would start from the last row and append a sixth.
             t.key(Qt::Key_Down);
             EXPECT_EQ(t.cds().recordCount(), 5);
             EXPECT_EQ(t.cds().state(), DataSetState::dsBrowse);
         },
         5, rows({"1|Zzz|HKI-01|Arkkitehti", kRow2, kRow3, kRow4, kRow5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database and window for each case, so no case sees another's changes. The
        // confirmation count belongs to the shared fixture and has to be reset by hand.
        test::TestDatabase db(viewLirTable());
        confirmations = 0;
        startShown(db);
        grid().setFocus();
        c.act(*this);
        EXPECT_EQ(currentId(), c.current);
        // Grid rows count from 0 and recNo from 1. With no row shown, the invalid index gives -1,
        // which matches a recNo of 0.
        EXPECT_EQ(grid().currentIndex().row(), cds().recNo() - 1);
        // Checked before Update as well, so an error from the action is told apart from one from
        // the writing.
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        form->ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(db.queryText(kViewRowsSql), c.database);
        // form belongs to the fixture and would outlive db, which ends with this pass of the loop;
        // the window must go first.
        form.reset();
    }
}

// A paste that takes longer than the progress window's delay shows it with Cancel; Cancel keeps
// the rows pasted so far as pending changes, each undoable, and Update writes them. Each row of
// the paste reads the clock once, and the test's clock moves 10 ms at every reading.
TEST_F(ViewEditingTest, ALongPasteShowsItsProgressAndCancelKeepsTheRowsPastedSoFar) {
    const struct {
        const char* name;
        // At 10 ms a row, 4 lines move the clock about 40 ms and 400 lines would move it about
        // 4000 ms; the window's delay has to lie between the two.
        int lines;
        bool shown; // the progress window appears and Cancel is chosen in it
    } cases[] = {
        {"a short paste shows nothing", 4, false},
        {"a long paste, cancelled", 400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(viewLirTable());
        startShown(db);
        qint64 now = 0;
        ProgressWindow::setClock([&now] { return now += 10; });
        QString text;
        for (int line = 1; line <= c.lines; ++line)
            text += QStringLiteral("%1\tRivi %1\n").arg(line);
        clickId(1, kId);
        // The user: once the window shows, reads the count and chooses Cancel.
        qint64 shownAt = -1;
        qint64 counted = -1;
        QTimer user;
        // A zero interval fires whenever events are processed, so this runs in the middle of the
        // paste if the paste lets events through.
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* window = form->findChild<ProgressWindow*>();
            // counted stays -1 until the window has been seen, and afterwards keeps Cancel from
            // being clicked again.
            if (window == nullptr || !window->isVisible() || counted >= 0)
                return;
            shownAt = now;
            QString digits = window->countText();
            // Keeps the digits alone, so words or group separators around the count do not matter.
            counted = digits.remove(QRegularExpression(QStringLiteral("[^0-9]"))).toLongLong();
            window->findChild<QPushButton*>()->click();
        });
        user.start();
        paste(text);
        user.stop();
        // The clock refers to the local variable now, so it must be removed before this pass ends.
        ProgressWindow::setClock({});

        EXPECT_EQ(counted >= 0, c.shown);
        EXPECT_EQ(form->findChild<ProgressWindow*>(), nullptr);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        const int pasted = c.shown ? static_cast<int>(counted) : c.lines;
        if (c.shown) {
            // The clock started at 0, so its reading when the window was first seen is the time
            // passed since then.
            EXPECT_GE(shownAt, ProgressWindow::showAfterMs);
            EXPECT_LT(pasted, c.lines);
        }
        EXPECT_EQ(cds().changeCount(), pasted);
        EXPECT_EQ(currentId(), pasted);
        // Each pasted row is a change of its own: undo takes back the last one only.
        QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(cds().changeCount(), pasted - 1);
        form->ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        // After the undo, pasted - 1 lines remain, but the table keeps at least its five rows.
        // Four lines give "5 5"; a paste cancelled at 120 gives "119 119".
        EXPECT_EQ(db.queryText("select count(*) || ' ' || max(ID) from LIR"),
                  std::to_string(std::max(pasted - 1, 5)) + ' ' +
                      std::to_string(std::max(pasted - 1, 5)));
        // Counts the renamed rows too, which the total cannot show: for the short paste 3, as the
        // undo gave ID 4 its old name back.
        EXPECT_EQ(db.queryText("select count(*) from LIR where NIMI starting with 'Rivi'"),
                  std::to_string(pasted - 1));
        form.reset();
    }
}

} // namespace
} // namespace lirko
