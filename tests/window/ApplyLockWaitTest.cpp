// "&Update" meets a row that another user's open transaction holds, through the test server: the
// window keeps repainting, the progress window says that the apply waits for a locked row, and
// nothing the user does meanwhile reaches the database or the cached rows. Cancel leaves
// everything as before the click; the other transaction's end lets the apply end as it would.
#include "app/LirkoForm.h"
#include "components/ManualProgressClock.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/CloseQuestion.h"
#include "components/progress/ApplyProgress.h"
#include "components/progress/ProgressWindow.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/PendingChanges.h"
#include "data/provider/PendingChangesText.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"
#include "support/LockWait.h"
#include "support/QtPrinters.h"
#include "support/ServerDatabase.h"
#include "window/WindowFixture.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace lirko {
namespace {

const QString kWaiting = QStringLiteral("Waiting for a row locked by another transaction…");

class ApplyLockWaitTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        setCloseQuestionHook([](const snapshot::ExitPending&) {
            ADD_FAILURE() << "the close question was asked";
            return CloseChoice{};
        });
    }
    void TearDown() override {
        setCloseQuestionHook({});
        WindowFixture::TearDown();
    }
};

// What the user sees of the cached rows and what "&Update" would send: the grid's texts, the
// current row and the pending changes with their statements and values.
QString shownState(TFormLirko& form) {
    QString text;
    const QAbstractItemModel* model = form.DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            text += model->index(row, column).data().toString() + u'|';
        text += u'\n';
    }
    text += QStringLiteral("current %1\n").arg(form.ClientDataSetLir->recNo());
    text += pendingChangesText(listPendingChanges(*form.DataSetProviderLir, *form.ClientDataSetLir),
                               form.ClientDataSetLir->fieldDefs());
    return text;
}

TEST_F(ApplyLockWaitTest, TheWindowWaitsVisiblyAndCancelLeavesEverythingAsBefore) {
    const auto server = test::TestServer::fromEnvironment();
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    enum class End { Cancel, OtherRollsBack, OtherCommits };
    const struct {
        const char* name;
        const char* lock; // what the other user runs in the transaction it keeps open
        End end;
        const char* error; // part of the error box the apply ends with; none when it succeeds
    } cases[] = {
        {"Cancel", "update LIR set HUOM = 'toinen' where ID = 2", End::Cancel, nullptr},
        {"the other transaction rolls back", "update LIR set HUOM = 'toinen' where ID = 2",
         End::OtherRollsBack, nullptr},
        // Read committed in Firebird 3 finds the row changed once the holder commits, even when
        // it only locked it: the failed row's error box, as without the wait.
        {"the other transaction commits", "select ID from LIR where ID = 2 with lock",
         End::OtherCommits, "update conflicts with concurrent update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errorBoxes.clear();
        test::ServerDatabase database(server, "apply-wait");
        ASSERT_TRUE(database.created());
        test::makeWindowLirTable(database.location(), password);
        const auto lirRows = [&] {
            SQLConnection reader(QStringLiteral("Reader"));
            test::applyProgramSettings(reader, database.location(), QStringLiteral("SYSDBA"),
                                       password);
            const auto row =
                reader.executeQuery(QStringLiteral("select list(ID || '=' || NIMI, ',') from "
                                                   "(select * from LIR order by ID)"));
            return row ? QString::fromStdString(std::string(row->bytesValue(0))) : QString();
        };
        const QString rowsBefore = lirRows();

        test::ManualProgressClock clock;
        // The previous case's window ended the application as a closed window does.
        Application::instance()->setTerminating(false);
        auto form = std::make_unique<TFormLirko>(InstallationSettings{
            {QString::fromStdString(database.location()), QStringLiteral("SYSDBA"), password}});
        form->FormCreate();
        form->show();
        errorBoxes.clear(); // the first start's missing lir.xml
        ClientDataSet& cds = *form->ClientDataSetLir;
        changeNimi(cds, 1, QStringLiteral("Muutettu 1"));
        changeNimi(cds, 2, QStringLiteral("Muutettu 2"));
        const QString before = shownState(*form);
        const QString queryBefore = form->SQLDataSetLir->statementText();

        SQLConnection other(QStringLiteral("Other"));
        test::applyProgramSettings(other, database.location(), QStringLiteral("SYSDBA"), password);
        test::holdLock(other, c.lock);

        // Another user's view of the server: once it shows the apply's statement waiting for the
        // row, time goes on for the progress window.
        std::atomic<bool> looked{false};
        std::atomic<bool> lockSeen{false};
        std::thread watcher([&] {
            lockSeen = test::waitUntilAStatementWaitsForALock(database.location(), password);
            looked = true;
            clock.advance(ApplyProgress::lockWaitAfterMs);
        });

        // The user: reads the progress window, tries what would change the rows or reach the
        // database, sees the window repaint, then ends the wait.
        test::PaintCounter counter;
        form->installEventFilter(&counter);
        QString shownText;
        QString shownCount;
        int paintsAsked = -1;
        bool ended = false;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!looked || ended)
                return;
            clock.advance(30); // the user takes a moment at each look
            ProgressWindow* window = form->applyProgress()->window();
            if (!lockSeen && window) {
                ADD_FAILURE() << "the server never showed the statement waiting";
                window->findChild<QPushButton*>()->click();
                ended = true;
                return;
            }
            if (!window || !window->isVisible())
                return;
            // The window heard of the waiting statement at its first look after the statement
            // was sent, which may have come after the server showed the wait; the user waits
            // for the window to say so, a while at most.
            if (window->text() != kWaiting && clock.now() < 10 * ApplyProgress::lockWaitAfterMs)
                return;
            if (paintsAsked < 0) {
                shownText = window->text();
                shownCount = window->countText();
                // Each of these would change the rows or reach the database in the middle.
                EXPECT_FALSE(form->close()) << "the window closed during the apply";
                form->EditHakuehto->setText(QStringLiteral("select * from LIR where ID = 3"));
                form->ButtonHAE->click();
                form->ButtonUpdate->click();
                form->ShowTableChooser();
                form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(cds.recNo() - 1, 1));
                for (const QChar ch : QStringLiteral("xyz")) {
                    QWidget* cell = form->DBGrid1->cellEditor();
                    QTest::keyClicks(cell ? cell : form->DBGrid1, QString(ch));
                }
                EXPECT_EQ(form->DBGrid1->cellEditor(), nullptr) << "typing opened a cell";
                EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
                form->update();
                paintsAsked = counter.paints;
                return;
            }
            if (counter.paints == paintsAsked)
                return;
            ended = true;
            switch (c.end) {
            case End::Cancel:
                QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
                break;
            case End::OtherRollsBack:
                other.rollback();
                break;
            case End::OtherCommits:
                other.commit();
                break;
            }
        });
        user.start();
        form->ButtonUpdate->click();
        user.stop();
        watcher.join();
        form->removeEventFilter(&counter);

        EXPECT_TRUE(ended);
        EXPECT_EQ(shownText, kWaiting);
        EXPECT_EQ(shownCount, QStringLiteral("2 rows")); // the second row's statement waits
        EXPECT_GT(paintsAsked, -1);
        EXPECT_EQ(form->applyProgress()->window(), nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->SQLDataSetLir->statementText(), queryBefore);
        EXPECT_FALSE(form->SQLConnectionLir->inTransaction());
        if (c.end == End::OtherRollsBack) {
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
            EXPECT_EQ(cds.changeCount(), 0);
            EXPECT_EQ(lirRows(), QStringLiteral("1=Muutettu 1,2=Muutettu 2,3=Čelić Željko"));
            continue;
        }
        if (c.error) {
            ASSERT_EQ(errorBoxes.size(), 1);
            EXPECT_TRUE(errorBoxes.front().contains(QString::fromLatin1(c.error)))
                << errorBoxes.front().toStdString();
            errorBoxes.clear();
        } else {
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        }
        EXPECT_EQ(shownState(*form), before);
        EXPECT_EQ(lirRows(), rowsBefore);

        // The lock gone, the same click sends everything.
        if (other.inTransaction())
            other.rollback();
        form->ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(lirRows(), QStringLiteral("1=Muutettu 1,2=Muutettu 2,3=Čelić Željko"));
        form->EditHakuehto->setText(QStringLiteral("select * from lir"));
        other.close();
        form.reset();
    }
}

} // namespace
} // namespace lirko
