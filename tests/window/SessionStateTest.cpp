// The window's actions follow the connection's session: while an open runs, what would touch
// the rows or the connection is disabled, and it comes back as it was once the job has ended,
// whether it ran to its end or was cancelled.
#include "app/LirkoForm.h"
#include "components/progress/OpenProgress.h"
#include "components/progress/ProgressWindow.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/ConnectionSession.h"
#include "support/QtPrinters.h"
#include "support/SlowRows.h"
#include "support/TestDatabase.h"
#include "window/SessionParts.h"
#include "window/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class SessionStateTest : public test::WindowFixture {};

TEST_F(SessionStateTest, WhileAnOpenRunsTheActionsThatReachTheRowsOrTheDatabaseAreDisabled) {
    const struct {
        const char* name;
        bool cancel; // the user's Cancel in the progress window, else the rows come
    } cases[] = {
        {"the open runs to its end", false},
        {"the open is cancelled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> setup = test::kWindowLirTable;
        setup.push_back(test::kHeldRowsGenerator);
        setup.push_back(test::kHeldRowsProcedure);
        test::TestDatabase db(setup);
        auto form = start(db);
        form->show();
        form->openProgress()->setShowAfter(0);
        errorBoxes.clear();
        const QStringList before = test::enabledParts(*form);
        ASSERT_TRUE(before.contains(QStringLiteral("ButtonUpdate")));
        ASSERT_TRUE(before.contains(QStringLiteral("ActionOpenDatabase")));
        ASSERT_TRUE(before.contains(QStringLiteral("ActionRefreshRow")));
        ASSERT_TRUE(before.contains(QStringLiteral("ActionOpenTable")));
        ASSERT_TRUE(before.contains(QStringLiteral("Next")));

        std::vector<bool> busyChanges;
        QObject::connect(&form->session(), &ConnectionSession::busyChanged,
                         [&busyChanges](bool busy) { busyChanges.push_back(busy); });
        bool looked = false;
        QStringList during;
        bool busyDuring = false;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            ProgressWindow* window = form->openProgress()->window();
            if (looked || !window || !window->isVisible())
                return;
            looked = true;
            during = test::enabledParts(*form);
            busyDuring = form->session().busy();
            if (c.cancel)
                window->findChild<QPushButton*>()->click();
            else
                db.run1(test::kHeldRowsRelease);
        });
        user.start();
        form->EditHakuehto->setText(QStringLiteral("select * from HELD_ROWS"));
        form->ButtonHAE->click();
        user.stop();
        if (!looked)
            db.run1(test::kHeldRowsRelease);

        EXPECT_TRUE(looked) << "the progress window did not show";
        EXPECT_TRUE(busyDuring);
        EXPECT_EQ(during, QStringList{QStringLiteral("ButtonUpdate")})
            << "always enabled: its handler refuses a click; nothing else enabled while the open "
               "ran";
        EXPECT_EQ(busyChanges, (std::vector<bool>{true, false}));
        EXPECT_FALSE(form->session().busy());
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        // The new rows, or after a Cancel of the query's open the cached ones: either way
        // everything is back as it was.
        EXPECT_TRUE(form->ClientDataSetLir->active());
        EXPECT_EQ(test::enabledParts(*form), before);
    }
}

} // namespace
} // namespace lirko
