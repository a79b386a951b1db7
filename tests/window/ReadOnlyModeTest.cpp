// The read-only mode on a real database: nothing the window offers changes a row, the database
// refuses what a statement would write, and the page "XML" stays editable.
#include "app/LirkoForm.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "support/MenuItems.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Runs the window with the read-only flag on or off in its settings, everything else being equal.
// One test sets the two windows side by side, one sends writing statements through the query line,
// and one uses a first, writable window only to leave the file that the second one opens.
class ReadOnlyModeTest : public test::WindowFixture {
protected:
    // The flag goes into the settings before the form is constructed from them. Activation is
    // waited for because the tests send keys to focused widgets. The wait uses EXPECT, since a
    // failing ASSERT returns without a value and cannot stand in a method that returns the form.
    // Error boxes are cleared last, so a test counts only what comes after the start.
    std::unique_ptr<TFormLirko> startReadOnly(const test::TestDatabase& db, bool readOnly) {
        Application::instance()->setTerminating(false);
        InstallationSettings settings = settingsFor(db);
        settings.readOnly = readOnly;
        auto form = std::make_unique<TFormLirko>(settings);
        form->FormCreate();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        errorBoxes.clear();
        return form;
    }
};

TEST_F(ReadOnlyModeTest, NoControlChangesARowAndTheWindowSaysSo) {
    test::TestDatabase db(test::kWindowLirTable);
    const std::string before = db.queryText(test::kLirRowsSql);
    // The plain window opens first, so the read-only one is activated last and has the focus for
    // the keys below.
    auto plain = startReadOnly(db, false);
    auto form = startReadOnly(db, true);
    ClientDataSet& cds = *form->ClientDataSetLir;

    // The title and every component of the window as without the mode; a label says it.
    EXPECT_EQ(form->windowTitle(), plain->windowTitle());
    for (const char* name : {"ButtonUpdate", "EditHakuehto", "ButtonHAE", "DBEditNimi"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(form->findChild<QWidget*>(QString::fromLatin1(name))->geometry(),
                  plain->findChild<QWidget*>(QString::fromLatin1(name))->geometry());
    }
    const auto* label = form->findChild<QLabel*>(QStringLiteral("LabelReadOnly"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Read-only"));
    EXPECT_EQ(plain->findChild<QLabel*>(QStringLiteral("LabelReadOnly")), nullptr);
    plain.reset();

    EXPECT_FALSE(form->ButtonUpdate->isEnabled());
    // These four buttons would change rows. Moving stays possible, so nbNext is enabled below.
    for (const DBNavigator::Button button :
         {DBNavigator::nbInsert, DBNavigator::nbDelete, DBNavigator::nbEdit, DBNavigator::nbPost}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(form->DBNavigator1->button(button)->isEnabled());
    }
    EXPECT_TRUE(form->DBNavigator1->button(DBNavigator::nbNext)->isEnabled());

    // Typing in the grid and the name edit, a paste, the grid's keys and the menu change nothing.
    form->DBGrid1->setFocus();
    QTest::keyClicks(form->DBGrid1, QStringLiteral("x"));
    QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
    QTest::keyClick(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("9\tUusi"));
    QTest::keyClick(form->DBGrid1, Qt::Key_V, Qt::ControlModifier);
    form->DBEditNimi->setFocus();
    QTest::keyClicks(form->DBEditNimi, QStringLiteral("y"));
    // False means the item could not be triggered. The same helper returns true for "Copy row"
    // further down, so the menu itself does work in this mode.
    EXPECT_FALSE(test::triggerItem(form->DBGrid1->createContextMenu(nullptr),
                                   QStringLiteral("Import CSV...")));
    EXPECT_FALSE(test::triggerItem(form->DBGrid1->createContextMenu(nullptr),
                                   QStringLiteral("Set to NULL")));
    // Each check catches a different slip: the state an edit begun but not posted, the change
    // count a posted one, the record count an added or removed row.
    EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.recordCount(), 3);
    // A call made by code meets the dataset's refusal.
    EXPECT_THROW(cds.edit(), EDatabaseError);

    // The exports still work: they only read.
    EXPECT_TRUE(
        test::triggerItem(form->DBGrid1->createContextMenu(nullptr), QStringLiteral("Copy row")));
    // The list was last cleared at the start, so this also shows that the refused keys and pastes
    // raised no message.
    EXPECT_EQ(errorBoxes, QStringList());
    EXPECT_EQ(db.queryText(test::kLirRowsSql), before);
}

TEST_F(ReadOnlyModeTest, TheDatabaseRefusesWhatAStatementWouldWrite) {
    test::TestDatabase db(test::kWindowLirTable);
    // A selectable procedure that writes: the statement that runs it begins with "select", so its
    // first word does not give the write away.
    db.run1("create procedure RENAME_ALL returns (N integer) as begin "
            "update LIR set NIMI = 'kirjoitettu'; N = 1; suspend; end");
    const std::string before = db.queryText(test::kLirRowsSql);
    auto form = startReadOnly(db, true);
    for (const char* statement : {"delete from LIR", "select * from RENAME_ALL",
                                  "insert into LIR (ID, NIMI) values (9, 'x')"}) {
        SCOPED_TRACE(statement);
        errorBoxes.clear();
        form->EditHakuehto->setText(QString::fromLatin1(statement));
        form->ButtonHAE->click();
        // ASSERT, because the next check reads the first element, which an empty list does not
        // have.
        ASSERT_EQ(errorBoxes.size(), 1);
        EXPECT_TRUE(errorBoxes[0].contains(QStringLiteral("read-only"), Qt::CaseInsensitive))
            << errorBoxes[0].toStdString();
        // Compared after each statement, so a failure is reported under the one that wrote.
        EXPECT_EQ(db.queryText(test::kLirRowsSql), before);
    }
}

TEST_F(ReadOnlyModeTest, ThePageXmlStaysEditable) {
    test::TestDatabase db(test::kWindowLirTable);
    startReadOnly(db, false).reset(); // writes lir.xml at exit
    auto form = startReadOnly(db, true);
    // The mode holds per dataset: this one takes an edit and a post, while ClientDataSetLir throws
    // on edit in the first test.
    ClientDataSet& xml = *form->ClientDataSetXML;
    ASSERT_TRUE(xml.active());
    EXPECT_TRUE(xml.canModify());
    xml.edit();
    xml.field(1).setText(QStringLiteral("Muutettu"));
    xml.post();
    EXPECT_EQ(xml.changeCount(), 1);
}

} // namespace
} // namespace lirko
