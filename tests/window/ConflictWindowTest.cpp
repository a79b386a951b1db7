// A row that another user changed or deleted after it was read: the failed "&Update" still says
// so in the error box and writes nothing; beside the window the conflict question names the row
// by its key and shows the values as read, now, and the user's; the choice changes only the
// cache, and the next "&Update" sends it. Refresh row and the navigator's Refresh, likewise.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "components/dialogs/ConflictDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "support/MenuItems.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class ConflictWindowTest : public test::WindowFixture {
protected:
    // Changes NIMI of the row with that ID in the cache and posts it.
    static void change(TFormLirko& form, int id, const char* nimi) {
        ClientDataSet& cds = *form.ClientDataSetLir;
        cds.first();
        while (cds.fieldByName(QStringLiteral("ID")).displayText() != QString::number(id))
            cds.next();
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QString::fromUtf8(nimi));
        cds.post();
    }
    static QStringList tableRow(const ConflictDialog& dialog, int row) {
        QStringList cells;
        for (int c = 0; c < dialog.table()->columnCount(); ++c)
            cells << dialog.table()->item(row, c)->text();
        return cells;
    }
    void update(TFormLirko& form) {
        errorBoxes.clear();
        form.ButtonUpdate->click();
    }
};

TEST_F(ConflictWindowTest, KeepMineOrTakeTheirsForARowChangedMeanwhile) {
    const struct {
        const char* name;
        ConflictChoice choice;
        const char* cached;  // NIMI of row 1 in the cache after the choice
        int pending;         // changes pending after the choice
        const char* written; // the table after the next Update
    } cases[] = {
        {"keep mine", ConflictChoice::KeepMine, "Minun", 1,
         "1|Minun|HKI-01|Toisen huomautus / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Čelić Željko|<null>|Muuttanut"},
        {"take theirs", ConflictChoice::TakeTheirs, "Toisen", 0,
         "1|Toisen|HKI-01|Toisen huomautus / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Čelić Željko|<null>|Muuttanut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        change(*form, 1, "Minun");
        db.run1("update LIR set NIMI = 'Toisen', HUOM = 'Toisen huomautus' where ID = 1");
        update(*form);
        // As before: the box, nothing written, the change kept.
        ASSERT_EQ(errorBoxes, QStringList{"Record not found or changed by another user."});
        EXPECT_EQ(form->ClientDataSetLir->changeCount(), 1);
        ConflictDialog* dialog = form->conflictDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->explanation().startsWith(QStringLiteral("The row ID 1 was changed")))
            << dialog->explanation().toStdString();
        // The user's column, then the one changed meanwhile.
        ASSERT_EQ(dialog->table()->rowCount(), 2);
        EXPECT_EQ(tableRow(*dialog, 0),
                  (QStringList{"NIMI", "'Aalto Aino'", "'Toisen'", "'Minun'"}));
        EXPECT_EQ(tableRow(*dialog, 1),
                  (QStringList{"HUOM", "'Arkkitehti'", "'Toisen huomautus'", "'Arkkitehti'"}));
        EXPECT_EQ(dialog->button(ConflictChoice::InsertAgain), nullptr);

        dialog->button(c.choice)->click();
        EXPECT_TRUE(errorBoxes.size() == 1) << errorBoxes.join(u'\n').toStdString();
        ClientDataSet& cds = *form->ClientDataSetLir;
        EXPECT_EQ(cds.changeCount(), c.pending);
        EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(),
                  QString::fromUtf8(c.cached));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("HUOM")).displayText(),
                  QStringLiteral("Toisen huomautus"));
        // Nothing written by the choice.
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Toisen");

        update(*form);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(db.queryText(test::kLirRowsSql), c.written);
    }
}

TEST_F(ConflictWindowTest, ARowDeletedMeanwhileIsInsertedAgainOrItsChangeDropped) {
    const struct {
        const char* name;
        ConflictChoice choice;
        int rowsAfter; // rows in the cache after the choice
        const char* written;
    } cases[] = {
        {"insert again", ConflictChoice::InsertAgain, 3,
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Minun|<null>|Muuttanut"},
        {"drop my change", ConflictChoice::DropChange, 2,
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        change(*form, 3, "Minun");
        db.run1("delete from LIR where ID = 3");
        update(*form);
        ASSERT_EQ(errorBoxes.size(), 1);
        ConflictDialog* dialog = form->conflictDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->explanation().startsWith(
            QStringLiteral("The row ID 3 is no longer in the database")));
        EXPECT_EQ(dialog->button(ConflictChoice::KeepMine), nullptr);
        dialog->button(c.choice)->click();
        ClientDataSet& cds = *form->ClientDataSetLir;
        EXPECT_EQ(cds.recordCount(), c.rowsAfter);
        update(*form);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(db.queryText(test::kLirRowsSql), c.written);
    }
}

TEST_F(ConflictWindowTest, ADeletionOfARowChangedMeanwhileIsKeptOrTakenBack) {
    const struct {
        const char* name;
        ConflictChoice choice;
        int rowsAfter;
        const char* written;
    } cases[] = {
        {"keep my deletion", ConflictChoice::KeepMine, 2,
         "1|Aalto Aino|HKI-01|Arkkitehti / 3|Čelić Željko|<null>|Muuttanut"},
        {"take theirs", ConflictChoice::TakeTheirs, 3,
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|Toisen / "
         "3|Čelić Željko|<null>|Muuttanut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.setRecNo(2);
        cds.deleteRecord();
        db.run1("update LIR set HUOM = 'Toisen' where ID = 2");
        update(*form);
        ASSERT_EQ(errorBoxes.size(), 1);
        ConflictDialog* dialog = form->conflictDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->explanation().startsWith(
            QStringLiteral("The row ID 2, which you deleted, was changed")));
        ASSERT_EQ(dialog->table()->rowCount(), 1);
        EXPECT_EQ(tableRow(*dialog, 0), (QStringList{"HUOM", "NULL", "'Toisen'", "(deleted)"}));
        dialog->button(c.choice)->click();
        EXPECT_EQ(cds.recordCount(), c.rowsAfter);
        update(*form);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(db.queryText(test::kLirRowsSql), c.written);
    }
}

TEST_F(ConflictWindowTest, CancelAndANewQueryLeaveEverythingAsItIs) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    change(*form, 1, "Minun");
    db.run1("update LIR set NIMI = 'Toisen' where ID = 1");
    update(*form);
    ConflictDialog* dialog = form->conflictDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 1);
    EXPECT_EQ(form->ClientDataSetLir->fieldByName(QStringLiteral("NIMI")).displayText(),
              QStringLiteral("Minun"));
    // Another failure opens it again; a new query closes it, its rows gone.
    update(*form);
    ASSERT_NE(form->conflictDialog(), nullptr);
    expectPendingQuestion = true;
    pendingAnswer = PendingAnswer::Discard;
    form->ButtonHAE->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->conflictDialog(), nullptr);
}

TEST_F(ConflictWindowTest, RefreshRowReadsTheRowAgainAndKeepsAPendingChangeOnTop) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    ClientDataSet& cds = *form->ClientDataSetLir;
    auto* refreshRow = form->findChild<QAction*>(QStringLiteral("ActionRefreshRow"));
    ASSERT_NE(refreshRow, nullptr);
    EXPECT_EQ(refreshRow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    // An unchanged row takes what the database holds.
    db.run1("update LIR set NIMI = 'Toisen' where ID = 1");
    refreshRow->trigger();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(), QStringLiteral("Toisen"));
    EXPECT_EQ(cds.changeCount(), 0);

    // A changed row keeps the user's value over the database's new ones; Update then finds it.
    change(*form, 1, "Minun");
    db.run1("update LIR set NIMI = 'Kolmas', KOODI = 'X' where ID = 1");
    refreshRow->trigger();
    EXPECT_TRUE(errorBoxes.size() == 1) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(), QStringLiteral("Minun"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("KOODI")).displayText().trimmed(),
              QStringLiteral("X"));
    EXPECT_EQ(cds.changeCount(), 1);
    update(*form);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.queryText("select NIMI || '/' || trim(KOODI) from LIR where ID = 1"), "Minun/X");

    // An unchanged row deleted meanwhile goes from the rows; the grid's menu has the command.
    cds.last();
    db.run1("delete from LIR where ID = 3");
    EXPECT_TRUE(test::triggerItem(form->DBGrid1->createContextMenu(form.get()),
                                  QStringLiteral("Refresh row")));
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.changeCount(), 0);
}

// The rows a refresh reads are those of the query's open execution (the order of the query
// runner), so only what the answer does to the change log and the table is looked at here.
TEST_F(ConflictWindowTest, TheNavigatorsRefreshAsksAboutPendingChanges) {
    const struct {
        const char* name;
        PendingAnswer answer;
        int pending;        // changes pending afterwards
        const char* stored; // NIMI of row 1 in the table afterwards
    } cases[] = {
        {"apply", PendingAnswer::Apply, 0, "Minun"},
        {"discard", PendingAnswer::Discard, 0, "Aalto Aino"},
        {"cancel", PendingAnswer::Cancel, 1, "Aalto Aino"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        errorBoxes.clear();
        pendingQuestions.clear();
        change(*form, 1, "Minun");
        expectPendingQuestion = true;
        pendingAnswer = c.answer;
        form->DBNavigator1->button(DBNavigator::nbRefresh)->click();
        EXPECT_EQ(pendingQuestions, QList<int>{1});
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        ClientDataSet& cds = *form->ClientDataSetLir;
        EXPECT_EQ(cds.changeCount(), c.pending);
        EXPECT_EQ(cds.recordCount(), 3);
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), c.stored);
        if (c.answer == PendingAnswer::Cancel) {
            EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(),
                      QStringLiteral("Minun"));
        }
    }
    // Nothing pending: it reads at once, without a question.
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    pendingQuestions.clear();
    form->DBNavigator1->button(DBNavigator::nbRefresh)->click();
    EXPECT_TRUE(pendingQuestions.isEmpty());
    EXPECT_EQ(form->ClientDataSetLir->recordCount(), 3);
}

} // namespace
} // namespace lirko
