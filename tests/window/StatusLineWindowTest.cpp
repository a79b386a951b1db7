// The status line beside the page tabs, on the real window and database: where the cursor
// stands, what is pending, how the last "&Update" ended, and whose rows a failed query left.
#include "app/LirkoForm.h"
#include "components/controls/StatusLine.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Fixes what the status text takes from its surroundings: the clock stands at 12:04 and the
// default locale is US English, so a test can compare the whole line literally, time included.
class StatusLineWindowTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        StatusLine::setClock([] { return QTime(12, 4); });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        // Both settings are process-wide and would reach the tests that run afterwards, so they
        // are undone here, in reverse order and before the base fixture goes.
        QLocale::setDefault(QLocale::system());
        StatusLine::setClock({});
        WindowFixture::TearDown();
    }
    static QString status(const TFormLirko& form) { return form.statusLine()->text(); }
};

TEST_F(StatusLineWindowTest, StandsBesideThePageTabsAndFollowsTheCursorAndTheChanges) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    EXPECT_EQ(form->PageControl1->cornerWidget(Qt::TopRightCorner), form->statusLine());
    EXPECT_EQ(status(*form), QStringLiteral("Row 1 of 3"));
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.last();
    EXPECT_EQ(status(*form), QStringLiteral("Row 3 of 3"));
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Uusi"));
    // Typed, not yet posted: the next step posts it, so it counts.
    EXPECT_EQ(status(*form), QStringLiteral("Row 3 of 3 · 1 change pending"));
    // The posted edit is still the one change; deleting ID 1 adds the second and leaves two rows,
    // with the cursor on ID 2.
    cds.post();
    cds.first();
    cds.deleteRecord();
    EXPECT_EQ(status(*form), QStringLiteral("Row 1 of 2 · 2 changes pending"));
    // The filter matches the renamed row alone, so one of the two rows is shown, while the pending
    // count still takes in the deletion.
    cds.setFilter(QStringLiteral("Uusi"));
    EXPECT_EQ(status(*form), QStringLiteral("Row 1 of 1 shown, 2 in all · 2 changes pending"));
    // Without the filter both rows are back and the cursor stays on the renamed one, the second of
    // two, as the texts below expect.
    cds.setFilter(QString());

    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.size() == 1) << "only the missing lir.xml";
    EXPECT_EQ(db.queryText(test::kLirRowsSql),
              "2|Bäckström Björn|TKU-02|<null> / 3|Uusi|<null>|Muuttanut");
    EXPECT_EQ(status(*form), QStringLiteral("Row 2 of 2 · 2 rows sent at 12:04"));
    // A click with nothing pending does nothing visible.
    form->ButtonUpdate->click();
    EXPECT_EQ(status(*form), QStringLiteral("Row 2 of 2 · 2 rows sent at 12:04"));
}

TEST_F(StatusLineWindowTest, AFailedUpdateSaysNothingWasWrittenAndTheChangesStayPending) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    // The start has already shown a box for the missing lir.xml; with that cleared, the one
    // counted below is the failed update's.
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Minun"));
    cds.post();
    // The row changes in the database after the window has read it, so the update meets a
    // conflict: 'Toisen' stays stored and 'Minun' stays pending.
    db.run1("update LIR set NIMI = 'Toisen' where ID = 1");
    form->ButtonUpdate->click();
    EXPECT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Toisen");
    EXPECT_EQ(status(*form), QStringLiteral("Row 1 of 3 · 1 change pending · Update failed at "
                                            "12:04: nothing was written"));
}

TEST_F(StatusLineWindowTest, AFailedQueryNamesTheStatementTheRowsComeFrom) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    errorBoxes.clear();
    // The failing statement stays in the edit while the grid keeps the three rows of the start, so
    // the status has to name the older statement.
    form->EditHakuehto->setText(QStringLiteral("select * from NO_SUCH_TABLE"));
    form->ButtonHAE->click();
    EXPECT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(status(*form), QStringLiteral("Row 1 of 3 · rows of: select * from lir"));
    EXPECT_EQ(form->EditHakuehto->toolTip(),
              QStringLiteral("The rows shown come from: select * from lir"));
    // The next query that works shows its own rows, and nothing more is said.
    form->EditHakuehto->setText(QStringLiteral("select * from lir where ID > 1"));
    form->ButtonHAE->click();
    EXPECT_EQ(status(*form), QStringLiteral("Row 1 of 2"));
    EXPECT_TRUE(form->EditHakuehto->toolTip().isEmpty());
}

} // namespace
} // namespace lirko
