// A long result in the window: its first rows show in the grid while the rest is read, the grid
// can be scrolled and nothing can be changed until the read ends, and Cancel leaves the window as
// a failed open leaves it.
#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "components/controls/DataSetModel.h"
#include "components/progress/OpenProgress.h"
#include "components/progress/ProgressWindow.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLQuery.h"
#include "support/QtPrinters.h"
#include "support/SlowRows.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// A table of 400 rows whose row 301 is read only once the test lets it come (G_HELD_ROWS set
// to 1): its computed column waits in the database until then. The rows before it fill whole
// batches, so the grid has a few hundred of them while the read waits.
const std::vector<std::string> kHeldTable = {
    test::kHeldRowsGenerator,
    "create procedure HOLD_AT (ID integer) returns (K integer) as "
    "begin "
    "  K = 0; "
    "  if (ID = 301) then while (gen_id(G_HELD_ROWS, 0) = 0) do K = 1 - K; "
    "  K = 0; suspend; "
    "end",
    "create table FIRST_ROWS (ID integer not null primary key, NIMI varchar(40), "
    "HELD computed by ((select K from HOLD_AT(ID))))",
    "execute block as declare i integer = 0; begin "
    "  while (i < 400) do begin i = i + 1; "
    "    insert into FIRST_ROWS (ID, NIMI) values (:i, 'rivi ' || :i); end "
    "end",
};

class FirstRowsTest : public test::WindowFixture {};

void wheelDown(QWidget* viewport) {
    const QPointF at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

TEST_F(FirstRowsTest, TheFirstRowsShowWhileTheRestIsReadAndNothingChangesUntilTheEnd) {
    const struct {
        const char* name;
        bool cancel; // the user chooses Cancel while the first rows show
    } cases[] = {
        {"read to its end", false},
        {"cancelled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> setup = test::kWindowLirTable;
        setup.insert(setup.end(), kHeldTable.begin(), kHeldTable.end());
        test::TestDatabase db(setup);
        auto form = start(db);
        form->resize(900, 600);
        form->show();
        errorBoxes.clear();
        DBGrid& grid = *form->DBGrid1;
        DataSetModel& model = *grid.dataModel();
        ClientDataSet& cds = *form->ClientDataSetLir;
        QSignalSpy haeClicks(form->ButtonHAE, &QPushButton::clicked);
        QSignalSpy updateClicks(form->ButtonUpdate, &QPushButton::clicked);

        struct Seen {
            bool rows = false;
            int rowCount = 0;
            QString firstName, title;
            bool datasetActive = true;
            bool editable = true;
            bool anyNavigatorButton = true;
            int scrollBefore = 0, afterWheel = 0, afterBar = 0, afterPageDown = 0;
            int afterCtrlHome = -1;
            bool editorOpened = true;
            QString count;
            QString nameEditField = QStringLiteral("?");
            int fieldFormRows = -1;
        } seen;
        bool acted = false;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            ProgressWindow* window = form->openProgress()->window();
            if (acted || window == nullptr || !window->isVisible() || !model.showsRowsSoFar() ||
                model.rowCount() < 100)
                return;
            acted = true;
            seen.rows = true;
            seen.rowCount = model.rowCount();
            seen.firstName = model.data(model.index(0, 1), Qt::DisplayRole).toString();
            seen.title = model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
            seen.datasetActive = cds.active();
            seen.editable = (model.flags(model.index(0, 1)) & Qt::ItemIsEditable) != 0;
            seen.anyNavigatorButton = false;
            for (int b = DBNavigator::nbFirst; b <= DBNavigator::nbRefresh; ++b)
                seen.anyNavigatorButton =
                    seen.anyNavigatorButton ||
                    form->DBNavigator1->button(static_cast<DBNavigator::Button>(b))->isEnabled();
            seen.count = window->countText();
            seen.nameEditField = form->DBEditNimi->dataField();
            seen.fieldFormRows = form->fieldForm()->count();

            // Scrolling, as the window system brings it: a click on the scroll bar below its
            // handle; and the wheel over the cells.
            QWindow* input = form->windowHandle();
            const auto inForm = [&form](QWidget* widget, QPoint at) {
                return widget->mapTo(form.get(), at);
            };
            QScrollBar* bar = grid.verticalScrollBar();
            seen.scrollBefore = bar->value();
            QTest::mouseClick(
                input, Qt::LeftButton, {},
                inForm(bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 4)));
            seen.afterBar = bar->value();
            wheelDown(grid.viewport());
            seen.afterWheel = bar->value();
            // The keys that would move the current row scroll instead.
            grid.setFocus();
            QTest::keyClick(input, Qt::Key_PageDown);
            seen.afterPageDown = bar->value();
            QTest::keyClick(input, Qt::Key_Home, Qt::ControlModifier);
            seen.afterCtrlHome = bar->value();

            // Changing: a double click on a cell, keys in the grid, clicks on the buttons.
            const QRect cell = grid.visualRect(model.index(grid.rowAt(10), 1));
            QTest::mouseDClick(input, Qt::LeftButton, {}, inForm(grid.viewport(), cell.center()));
            grid.setFocus();
            QTest::keyClick(input, Qt::Key_X);
            QTest::keyClick(input, Qt::Key_F2);
            QTest::keyClick(input, Qt::Key_Insert);
            seen.editorOpened = false;
            for (const QLineEdit* editor : grid.findChildren<QLineEdit*>())
                seen.editorOpened = seen.editorOpened || editor->isVisible();
            for (QWidget* button : {static_cast<QWidget*>(form->ButtonHAE),
                                    static_cast<QWidget*>(form->ButtonUpdate)})
                QTest::mouseClick(input, Qt::LeftButton, {},
                                  inForm(button, button->rect().center()));

            if (c.cancel)
                window->findChild<QPushButton*>()->click();
            else
                db.run1(test::kHeldRowsRelease);
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] { db.run1(test::kHeldRowsRelease); });
        deadline.start(60000);
        user.start();
        form->EditHakuehto->setText(QStringLiteral("select * from FIRST_ROWS"));
        form->ButtonHAE->click();
        user.stop();
        deadline.stop();

        ASSERT_TRUE(seen.rows) << "the first rows never showed while the read went on";
        EXPECT_GE(seen.rowCount, 100);
        EXPECT_LE(seen.rowCount, 300);
        EXPECT_EQ(seen.firstName, QStringLiteral("rivi 1"));
        EXPECT_EQ(seen.title, QStringLiteral("NIMI"));
        EXPECT_FALSE(seen.count.isEmpty()) << "the progress window shows no count";
        // The dataset opens only at the end, with all of its steps then.
        EXPECT_FALSE(seen.datasetActive);
        EXPECT_TRUE(seen.nameEditField.isEmpty());
        EXPECT_EQ(seen.fieldFormRows, 0);
        // Scrolled, by the bar and by the wheel.
        EXPECT_GT(seen.afterBar, seen.scrollBefore);
        EXPECT_GT(seen.afterWheel, seen.afterBar);
        EXPECT_GT(seen.afterPageDown, seen.afterWheel);
        EXPECT_EQ(seen.afterCtrlHome, 0);
        // Nothing could be changed or started.
        EXPECT_FALSE(seen.editable);
        EXPECT_FALSE(seen.editorOpened);
        EXPECT_FALSE(seen.anyNavigatorButton);
        EXPECT_EQ(haeClicks.count(), 1) << "a click reached \"&Hae\" during the read";
        EXPECT_EQ(updateClicks.count(), 0) << "a click reached \"&Update\" during the read";

        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(form->openProgress()->window(), nullptr);
        EXPECT_FALSE(model.showsRowsSoFar());
        if (c.cancel) {
            // As a cancelled open of the dataset: closed, the grid empty, nothing bound.
            EXPECT_FALSE(cds.active());
            EXPECT_EQ(model.rowCount(), 0);
            EXPECT_FALSE(form->SQLDataSetLir->active());
            EXPECT_TRUE(form->DBEditNimi->dataField().isEmpty());
            EXPECT_EQ(form->fieldForm()->count(), 0);
        } else {
            // Open as ever: every row, the first current, bound and editable.
            EXPECT_TRUE(cds.active());
            EXPECT_EQ(model.rowCount(), 400);
            EXPECT_EQ(cds.recNo(), 1);
            EXPECT_EQ(cds.changeCount(), 0);
            EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("ID"));
            EXPECT_EQ(form->fieldForm()->count(), 3);
            EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
            EXPECT_TRUE(form->DBNavigator1->button(DBNavigator::nbEdit)->isEnabled());
        }

        // "&Hae" works again, and a short result shows as ever.
        form->EditHakuehto->setText(QStringLiteral("select * from lir"));
        form->ButtonHAE->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(model.rowCount(), 3);
        EXPECT_FALSE(model.showsRowsSoFar());
    }
}

} // namespace
} // namespace lirko
