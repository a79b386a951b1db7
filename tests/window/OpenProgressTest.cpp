// A long open through the window: the progress window appears, the window keeps repainting,
// and Cancel leaves the window as a failed open leaves it, without an error box.
#include "components/OpenProgress.h"

#include "LirkoForm.h"
#include "components/DBEdit.h"
#include "components/DBGrid.h"
#include "components/ProgressWindow.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLQuery.h"
#include "dynkent.h"
#include "support/QtPrinters.h"
#include "support/SlowRows.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace lirko {
namespace {

std::int64_t rowsShown(const ProgressWindow& window) {
    QString digits = window.countText();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.toLongLong();
}

class OpenProgressTest : public test::WindowFixture {};

TEST_F(OpenProgressTest, ALongOpenShowsItsProgressAndCancelLeavesTheWindowAsAFailedOpen) {
    const struct {
        const char* name;
        const char* sql;
        bool rowsBeforeCancel; // the user waits until some rows are counted
        bool cachedRowsKept;   // the query's own open was cancelled: the grid keeps its rows
    } cases[] = {
        {"while the statement executes", "select * from SLOW_ROWS(1000000000, 0, 10)", false, true},
        {"while the rows are read", "select * from SLOW_ROWS(0, 20000, 1000000)", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> setup = test::kWindowLirTable;
        setup.push_back(test::kSlowRowsProcedure);
        test::TestDatabase db(setup);
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        test::PaintCounter counter;
        form->installEventFilter(&counter);

        // The user: waits for the progress window, reads it, chooses Cancel.
        bool shown = false;
        bool cancelled = false;
        std::int64_t rows = 0;
        int paintsWhileOpen = 0;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            ProgressWindow* window = form->openProgress()->window();
            if (!window || cancelled)
                return;
            form->update();
            paintsWhileOpen = counter.paints;
            if (!window->isVisible())
                return;
            shown = true;
            rows = rowsShown(*window);
            if (c.rowsBeforeCancel && rows == 0)
                return;
            cancelled = true;
            window->findChild<QPushButton*>()->click();
        });
        counter.paints = 0;
        user.start();
        form->EditHakuehto->setText(QString::fromLatin1(c.sql));
        form->ButtonHAE->click();
        user.stop();

        EXPECT_TRUE(shown);
        EXPECT_TRUE(cancelled);
        EXPECT_GT(paintsWhileOpen, 0) << "the main window was not repainted during the open";
        EXPECT_EQ(rows > 0, c.rowsBeforeCancel);
        EXPECT_EQ(form->openProgress()->window(), nullptr);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), c.cachedRowsKept ? 3 : 0);
        EXPECT_EQ(form->ClientDataSetLir->active(), c.cachedRowsKept);
        EXPECT_FALSE(form->SQLDataSetLir->active());
        EXPECT_TRUE(form->DBEditNimi->dataField().isEmpty());
        EXPECT_EQ(form->fieldForm()->count(), 0);
        EXPECT_EQ(form->EditHakuehto->text(), QString::fromLatin1(c.sql));

        // "&Hae" works again.
        form->EditHakuehto->setText(QStringLiteral("select * from lir"));
        form->ButtonHAE->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
        EXPECT_EQ(form->DBEditNimi->dataField(), QStringLiteral("ID"));
        EXPECT_EQ(form->fieldForm()->count(), 5);
        form->removeEventFilter(&counter);
    }
}

} // namespace
} // namespace lirko
