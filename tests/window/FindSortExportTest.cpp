// Find, filter, title-click sort, fitted columns and CSV export through the window's grids on a
// real database.
#include "app/LirkoForm.h"
#include "components/controls/ColumnFit.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/FindBar.h"
#include "components/transfer/CsvExport.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace lirko {
namespace {

std::vector<std::string> lirTable() {
    std::vector<std::string> table = test::kWindowLirTable;
    table.push_back("insert into LIR values (4, 'Virtanen Matti', 'HKI-04', 4100.00, null)");
    table.push_back("insert into LIR values (5, 'Aaltonen Eeva', 'HKI-05', 2500.00, 'Hoitaja')");
    return table;
}

using enum test::LirColumn;

class FindSortExportTest : public test::WindowFixture {
protected:
    // Key clicks and focusWidget() depend on an active window, so the form is shown, activated and
    // waited for before a test sends input. Clearing errorBoxes last means that later checks count
    // only what the test itself raised.
    std::unique_ptr<TFormLirko> startShown(const test::TestDatabase& db) {
        auto form = start(db);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        errorBoxes.clear();
        return form;
    }
    // Looks among the direct children of the grid's parent for the widget named as the grid with
    // "FindBar" appended. The result is null when there is no such widget or it has another type,
    // so callers check it before use.
    static FindBar* barOf(const DBGrid& grid) {
        return dynamic_cast<FindBar*>(grid.parentWidget()->findChild<QWidget*>(
            grid.objectName() + QStringLiteral("FindBar"), Qt::FindDirectChildrenOnly));
    }
    // The IDs of the grid's rows, top to bottom.
    static std::vector<int> gridIds(const DBGrid& grid) {
        // Read through the model and not the dataset, so the list has the filter and the sort
        // order that the grid shows.
        std::vector<int> ids;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            ids.push_back(grid.model()->index(row, kId).data().toString().toInt());
        return ids;
    }
    static int currentId(const ClientDataSet& cds) { return cds.field(kId).displayText().toInt(); }
    // A header is a scroll area that takes its mouse input through its viewport, so the click goes
    // there, in viewport coordinates. The middle of the section keeps it away from the edges,
    // where a press would start a resize instead of a sort.
    static void clickTitle(DBGrid& grid, int column) {
        QHeaderView* header = grid.horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

// The steps build on each other: the filter typed here stays on during the sort, the edit is made
// in that filtered and sorted view, and the database is compared at the end. Moving a step changes
// the row IDs that the later ones expect.
TEST_F(FindSortExportTest, FindFilterAndSortThenAnEditInTheSortedViewIsAllThatUpdateWrites) {
    test::TestDatabase db(lirTable());
    // Taken before the window starts; the expected text after the update is made from it, so a
    // change to any other row in the query's result would show.
    const std::string before = db.queryText(test::kLirRowsSql);
    auto form = startShown(db);
    ClientDataSet& cds = *form->ClientDataSetLir;
    DBGrid& grid = *form->DBGrid1;
    FindBar* bar = barOf(grid);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    // Find: Ctrl+F in the grid, a text typed, Enter and F3.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->findEdit());
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int current;
        const char* note;
    };
    QTest::keyClicks(bar->findEdit(), QStringLiteral("aalto"));
    // Only rows 1 and 5 contain "aalto". Starting on row 1, Enter goes to 5, F3 wraps to 1, F3
    // goes to 5, Shift+F3 returns to 1 and the last Shift+F3 wraps to 5. The note is expected only
    // on the two steps that wrap, and the next step has to clear it.
    const Step steps[] = {
        {"Enter: the next match after the first row", Qt::Key_Return, {}, 5, ""},
        {"F3: past the end, on from the first row",
         Qt::Key_F3,
         {},
         1,
         "Went on from the first row"},
        {"F3 again", Qt::Key_F3, {}, 5, ""},
        {"Shift+F3: back", Qt::Key_F3, Qt::ShiftModifier, 1, ""},
        {"Shift+F3: past the start, on from the last row", Qt::Key_F3, Qt::ShiftModifier, 5,
         "Went on from the last row"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Sent to whichever widget has the focus, not to the find edit by name, so a step that
        // moved the focus away would upset the steps after it.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(currentId(cds), step.current);
        EXPECT_EQ(bar->note(), QString::fromUtf8(step.note));
        // The name edit shows the first column of the current row.
        EXPECT_EQ(form->DBEditNimi->text(), QString::number(step.current));
        // recNo() counts from 1 and model rows from 0.
        EXPECT_EQ(grid.currentIndex().row(), cds.recNo() - 1);
    }
    // Enter in the bar never reaches the window's default button: the query did not run again.
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();

    // One column and case: "HKI" only in KOODI, and not in lower case.
    bar->columnBox()->setCurrentText(QStringLiteral("KOODI"));
    bar->caseBox()->setChecked(true);
    bar->findEdit()->setText(QStringLiteral("hki"));
    EXPECT_FALSE(bar->findNext(SearchDirection::Forward));
    EXPECT_EQ(bar->note(), QStringLiteral("No match"));
    // Case and column go back to their first state, so that the steps below do not inherit the
    // narrowed search.
    bar->caseBox()->setChecked(false);
    bar->columnBox()->setCurrentIndex(0);

    // Filter: Ctrl+Shift+F, the rows shown follow the text as typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), bar->filterEdit());
    // The bar's filter ignores case: "hk" finds HKI-01, HKI-04 and HKI-05, while row 2 has TKU-02
    // and row 3 has no KOODI. recordCount() counts the filtered rows too.
    QTest::keyClicks(bar->filterEdit(), QStringLiteral("hk"));
    EXPECT_EQ(gridIds(grid), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(cds.recordCount(), 3);

    // Sort by PALKKA: ascending, descending, the order read.
    struct Click {
        const char* name;
        std::vector<int> ids;
        bool indicator;
        Qt::SortOrder order;
    };
    // The clicks go round three states, and the fourth and fifth show that the round starts again.
    // With the filter still on, the pay is 2500.00, 3250.00 and 4100.00 for rows 5, 1 and 4. The
    // order given for the third click is not compared, since no indicator is shown then. The fifth
    // leaves the view descending, which the edit below relies on.
    const Click clicks[] = {
        {"first click: ascending", {5, 1, 4}, true, Qt::AscendingOrder},
        {"second click: descending", {4, 1, 5}, true, Qt::DescendingOrder},
        {"third click: the order read", {1, 4, 5}, false, Qt::AscendingOrder},
        {"fourth click: ascending again", {5, 1, 4}, true, Qt::AscendingOrder},
        {"fifth click: descending again", {4, 1, 5}, true, Qt::DescendingOrder},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        clickTitle(grid, kPalkka);
        EXPECT_EQ(gridIds(grid), click.ids);
        EXPECT_EQ(grid.horizontalHeader()->isSortIndicatorShown(), click.indicator);
        if (click.indicator) {
            EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), kPalkka);
            EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), click.order);
        }
    }

    // An edit in the sorted, filtered view: the first row shown (ID 4), typed into its cell.
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, kHuom));
    ASSERT_EQ(currentId(cds), 4);
    // The first key both opens the cell editor and becomes its first letter, so "J" and then
    // "ohtaja" give "Johtaja". Return commits the text. Row 4 stays in view, as its KOODI still
    // matches the filter.
    QTest::keyClick(&grid, 'J');
    ASSERT_NE(grid.cellEditor(), nullptr);
    QTest::keyClicks(grid.cellEditor(), QStringLiteral("ohtaja"));
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    // Clearing the filter shows every row again, sorted (NULL first), the same row current.
    bar->filterEdit()->clear();
    // Descending by PALKKA with the NULL of row 3 ahead: 4100.00, 3250.00, 2890.50 and 2500.00
    // follow for rows 4, 1, 2 and 5.
    EXPECT_EQ(gridIds(grid), (std::vector<int>{3, 4, 1, 2, 5}));
    EXPECT_EQ(currentId(cds), 4);
    EXPECT_EQ(cds.changeCount(), 1);

    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);
    // Replaces only the end of row 4 in the earlier text. If that row were not found, replace()
    // would throw on the position npos, so a changed table cannot slip through as an unchanged
    // expectation.
    const std::string expected = [&] {
        std::string text = before;
        const std::string old = "4|Virtanen Matti|HKI-04|<null>";
        text.replace(text.find(old), old.size(), "4|Virtanen Matti|HKI-04|Johtaja");
        return text;
    }();
    EXPECT_EQ(db.queryText(test::kLirRowsSql), expected);
    // The view stays after the apply; a new query starts in the order read.
    EXPECT_EQ(gridIds(grid), (std::vector<int>{3, 4, 1, 2, 5}));
    form->ButtonHAE->click();
    EXPECT_EQ(gridIds(grid), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());

    // Escape closes the bar.
    bar->openFind();
    QTest::keyClick(bar->findEdit(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

// The widths are fitted when a query runs, so each part that needs a new fit clicks ButtonHAE, and
// the part about a dragged width avoids it until its end.
TEST_F(FindSortExportTest, ColumnsFitTheirTitleAndTextsAndADraggedWidthStaysUntilTheNextQuery) {
    test::TestDatabase db(lirTable());
    auto form = startShown(db);
    DBGrid& grid = *form->DBGrid1;
    QHeaderView* header = grid.horizontalHeader();
    const QFontMetrics cell = grid.fontMetrics();
    const QFontMetrics title = header->fontMetrics();
    // Each column holds its longest text (or title) whole, and no column is wider than needed.
    for (int column = kId; column <= kHuom; ++column) {
        SCOPED_TRACE(column);
        // Title and cells are measured with their own fonts. The width needed is the larger of the
        // title and the longest cell text, and up to 30 pixels more are accepted: for 100 needed,
        // 100 to 130 pass.
        int needed =
            title.horizontalAdvance(grid.model()->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            needed = std::max(
                needed, cell.horizontalAdvance(grid.model()->index(row, column).data().toString()));
        EXPECT_GE(header->sectionSize(column), needed);
        EXPECT_LE(header->sectionSize(column), needed + 30);
    }
    // Rules out one common width for all columns, which could otherwise meet both limits when the
    // texts are about equally long.
    EXPECT_NE(header->sectionSize(kId), header->sectionSize(kNimi));

    // A long text is cut at the cap.
    form->ClientDataSetLir->setRecNo(1);
    form->ClientDataSetLir->edit();
    // "W" is a wide letter, so 80 of them need more room than the cap, which is reckoned from the
    // average character width. The row is updated in the database first, because the query that
    // refits the columns reads it from there.
    form->ClientDataSetLir->field(kHuom).setText(QString(80, u'W'));
    form->ClientDataSetLir->post();
    form->ButtonUpdate->click();
    form->ButtonHAE->click();
    const int cap = cell.averageCharWidth() * ColumnFit::maxAverageChars + 12;
    EXPECT_EQ(header->sectionSize(kHuom), cap);

    // A dragged width outlasts filtering and inserting, not a new query.
    const int fitted = header->sectionSize(kNimi);
    // The added 77 makes a width that differs from the fitted one, so a refit during the filter,
    // append or cancel would show. The NIMI texts do not change, so the last query has to come
    // back to exactly the fitted width.
    header->resizeSection(kNimi, fitted + 77);
    form->ClientDataSetLir->setFilter(QStringLiteral("hki"));
    form->ClientDataSetLir->append();
    form->ClientDataSetLir->cancel();
    form->ClientDataSetLir->setFilter({});
    EXPECT_EQ(header->sectionSize(kNimi), fitted + 77);
    form->ButtonHAE->click();
    EXPECT_EQ(header->sectionSize(kNimi), fitted);
}

// Answers the export's questions without a dialog. The test sets path and answer before each
// export; asked counts only the calls of rows(), not those of fileName().
class AnsweredQuestions : public CsvExportQuestions {
public:
    QString path;
    Rows answer = Rows::Shown;
    int asked = 0;
    QString fileName(QWidget*) override { return path; }
    Rows rows(QWidget*, int, int) override {
        ++asked;
        return answer;
    }
};

TEST_F(FindSortExportTest, ExportFromTheGridMenuWritesAllRowsOrTheRowsShown) {
    test::TestDatabase db(lirTable());
    auto form = startShown(db);
    ClientDataSet& cds = *form->ClientDataSetLir;
    AnsweredQuestions questions;
    questions.path = workDir.filePath(QStringLiteral("rows.csv"));
    setCsvExportQuestions(&questions);
    const auto exportFromMenu = [&] {
        const std::unique_ptr<QMenu> menu(form->DBGrid1->createContextMenu(nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Export as CSV..."))
                action->trigger();
        }
        QFile file(questions.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    // Lines end in CR LF and a NULL becomes an empty field: row 3 has neither KOODI nor PALKKA,
    // hence its three commas in a row, and rows 2 and 4 end in a comma for the missing HUOM.
    const QByteArray header = "ID,NIMI,KOODI,PALKKA,HUOM\r\n";
    const QByteArray row1 = "1,Aalto Aino,HKI-01,3250.00,Arkkitehti\r\n";
    const QByteArray row2 = "2,Bäckström Björn,TKU-02,2890.50,\r\n";
    const QByteArray row3 = "3,Čelić Željko,,,Muuttanut\r\n";
    const QByteArray row4 = "4,Virtanen Matti,HKI-04,4100.00,\r\n";
    const QByteArray row5 = "5,Aaltonen Eeva,HKI-05,2500.00,Hoitaja\r\n";
    struct Case {
        const char* name;
        const char* filter;
        int sortColumn;
        CsvExportQuestions::Rows answer;
        int asked;
        QByteArray text;
    };
    // The question about rows is expected only when a filter is on; a sort alone is exported as
    // shown without asking. In the last case the answer All gives the order read, 1 to 5, although
    // the view is sorted by PALKKA.
    const Case cases[] = {
        {"no view: every row, not asked", "", -1, CsvExportQuestions::Rows::Shown, 0,
         header + row1 + row2 + row3 + row4 + row5},
        {"sorted only: every row in the order shown, not asked", "", kPalkka,
         CsvExportQuestions::Rows::Shown, 0, header + row3 + row5 + row2 + row1 + row4},
        {"filtered and sorted, the rows shown", "hki", kPalkka, CsvExportQuestions::Rows::Shown, 1,
         header + row5 + row1 + row4},
        {"filtered, all rows", "hki", kPalkka, CsvExportQuestions::Rows::All, 1,
         header + row1 + row2 + row3 + row4 + row5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the removal, an export that wrote nothing could pass on the file of the case
        // before. Filter and sort are both set each time, so no view carries over either.
        QFile::remove(questions.path);
        questions.asked = 0;
        questions.answer = c.answer;
        cds.setFilter(QString::fromUtf8(c.filter));
        cds.setSort(c.sortColumn,
                    c.sortColumn < 0 ? SortDirection::None : SortDirection::Ascending);
        EXPECT_EQ(exportFromMenu(), c.text);
        EXPECT_EQ(questions.asked, c.asked);
    }
    // Cancelled at the question: no file.
    QFile::remove(questions.path);
    // The filter of the last case is still on, so the question comes up and its answer can cancel
    // the export.
    questions.answer = CsvExportQuestions::Rows::Cancel;
    EXPECT_EQ(exportFromMenu(), QByteArray("<none>"));
    // A file that cannot be written: the error box, the earlier file unchanged.
    questions.path = workDir.filePath(QStringLiteral("missing/rows.csv"));
    questions.answer = CsvExportQuestions::Rows::All;
    EXPECT_EQ(exportFromMenu(), QByteArray("<none>"));
    // Must hold before front() is read. The count of one also shows that none of the exports above
    // raised an error box.
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_TRUE(errorBoxes.front().startsWith(QStringLiteral("Cannot create file")))
        << errorBoxes.front().toStdString();
    setCsvExportQuestions(nullptr);
}

} // namespace
} // namespace lirko
