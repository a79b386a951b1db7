// A long open through the window: the progress window appears, the window keeps repainting,
// and Cancel leaves the window as a failed open leaves it, without an error box. While it is up,
// the window takes no other command, and a termination signal stops the open as Cancel does.
#include "components/progress/OpenProgress.h"

#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/CloseQuestion.h"
#include "components/progress/ProgressWindow.h"
#include "components/progress/TerminationSignal.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/sql/SQLQuery.h"
#include "support/QtPrinters.h"
#include "support/SlowRows.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Drops everything but the digits, so words and thousands separators do not matter: "12 345 rows"
// would give 12345. A text without digits gives 0, which the callers take as no rows counted yet.
std::int64_t rowsShown(const ProgressWindow& window) {
    QString digits = window.countText();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.toLongLong();
}

class OpenProgressTest : public test::WindowFixture {};

// While it lives, the termination signals end the event loop as in the program; as there, it
// is made after the connection has been opened, whose engine takes the signals for itself.
class QuitOnTerminationSignals {
public:
    QuitOnTerminationSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], nullptr, &before_[i]);
        quitOnTerminationSignals(*QCoreApplication::instance());
    }
    ~QuitOnTerminationSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &before_[i], nullptr);
    }
    QuitOnTerminationSignals(const QuitOnTerminationSignals&) = delete;
    QuitOnTerminationSignals& operator=(const QuitOnTerminationSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction before_[std::size(kSignals)] = {};
};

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

// What may reach the window while an open's progress window is up. The open waits in the
// database until the test lets it go on; everything runs in the application's event loop, as
// in the program.
TEST_F(OpenProgressTest, WhileTheProgressWindowIsUpNothingElseStartsAndASignalStopsTheOpen) {
    enum class Meanwhile { SecondHae, Close, TerminationSignal };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        bool openEnds; // the open runs to its end with the new rows, else it stops as Cancel does
    } cases[] = {
        // A click through the window system, and one made by code as Return makes it.
        {"a second \"&Hae\"", Meanwhile::SecondHae, true},
        {"a close of the window", Meanwhile::Close, true},
        {"a termination signal", Meanwhile::TerminationSignal, false},
    };
    int closeQuestions = 0;
    setCloseQuestionHook([&closeQuestions](const snapshot::ExitPending&) {
        ++closeQuestions;
        return CloseChoice{CloseAnswer::Close, snapshot::WriteBack::AsBefore};
    });
    const auto unhook = qScopeGuard([] { setCloseQuestionHook({}); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> setup = test::kWindowLirTable;
        setup.push_back(test::kHeldRowsGenerator);
        setup.push_back(test::kHeldRowsProcedure);
        test::TestDatabase db(setup);
        auto form = start(db);
        const QuitOnTerminationSignals quit;
        form->show();
        form->openProgress()->setShowAfter(0);
        errorBoxes.clear();
        closeQuestions = 0;
        // A change the new query drops once its rows have come; until then a close would ask.
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.first();
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Muutettu"));
        cds.post();
        expectPendingQuestion = true;
        pendingAnswer = PendingAnswer::Discard;
        form->EditHakuehto->setText(QStringLiteral("select * from HELD_ROWS"));
        const QPoint hae = form->ButtonHAE->mapTo(form.get(), form->ButtonHAE->rect().center());
        QSignalSpy haeClicks(form->ButtonHAE, &QPushButton::clicked);

        bool acted = false;
        bool closedMeanwhile = true;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            ProgressWindow* window = form->openProgress()->window();
            if (acted || !window || !window->isVisible())
                return;
            acted = true;
            // Should a second query start after all, its question stops it before it touches
            // the open at work.
            pendingAnswer = PendingAnswer::Cancel;
            switch (c.meanwhile) {
            case Meanwhile::SecondHae:
                QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, hae);
                form->ButtonHAE->click();
                break;
            case Meanwhile::Close:
                closedMeanwhile = form->close();
                break;
            case Meanwhile::TerminationSignal:
                std::raise(SIGTERM);
                return; // the open waits until the signal stops it
            }
            db.run1(test::kHeldRowsRelease);
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            db.run1(test::kHeldRowsRelease);
            QCoreApplication::exit(1);
        });
        QTimer::singleShot(0, form.get(), [&] {
            user.start();
            deadline.start(60000);
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, hae);
            user.stop();
            QCoreApplication::exit(0);
        });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        deadline.stop();

        EXPECT_TRUE(acted) << "the progress window did not show";
        // The click through the window system does not reach the button; the one by code does.
        EXPECT_EQ(haeClicks.count(), c.meanwhile == Meanwhile::SecondHae ? 2 : 1);
        // Asked once: no second query started.
        EXPECT_EQ(pendingQuestions, QList<int>{1});
        EXPECT_EQ(closeQuestions, 0);
        EXPECT_TRUE(form->isVisible());
        if (c.meanwhile == Meanwhile::Close) {
            EXPECT_FALSE(closedMeanwhile);
        }
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(form->openProgress()->window(), nullptr);
        EXPECT_TRUE(cds.active());
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
        // The new rows, or after the stop the cached ones with their change.
        EXPECT_EQ(cds.changeCount(), c.openEnds ? 0 : 1);
        EXPECT_EQ(form->DBEditNimi->dataField(), c.openEnds ? QStringLiteral("ID") : QString());
        if (c.openEnds) {
            cds.last();
            EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(),
                      QStringLiteral("rivi 3"));
        }
        pendingQuestions.clear();
        expectPendingQuestion = false;
    }
}

} // namespace
} // namespace lirko
