// Two users, each with a window of their own, on one database of the test server: the second
// "&Update" meets the row the first one changed, its user resolves the conflict, and the
// database read back holds what was chosen.
#include "app/LirkoForm.h"
#include "components/dialogs/ConflictDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/sql/SQLConnection.h"
#include "support/ConnectionSetup.h"
#include "support/ServerDatabase.h"
#include "window/WindowFixture.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class ConflictServerTest : public test::WindowFixture {};

// Row 1's NIMI, changed in the cache and posted.
void changeFirstNimi(ClientDataSet& cds, const QString& nimi) {
    // Relies on the row with ID 1 being the first in the cache. The post stays in the cache; the
    // database sees it only when the window's Update is clicked.
    cds.first();
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(nimi);
    cds.post();
}

TEST_F(ConflictServerTest, TheSecondUserResolvesTheRowTheFirstChanged) {
    const auto server = test::TestServer::fromEnvironment();
    // A port of 0 fails the test here; it is not skipped.
    ASSERT_NE(server.port, 0);
    const QString password = QString::fromStdString(server.password);
    const struct {
        const char* name;
        bool firstDeletes; // the first user deletes the row instead of changing it
        ConflictChoice choice;
        const char* rows; // the table afterwards
    } cases[] = {
        {"keep mine", false, ConflictChoice::KeepMine, "1=Toinen,2=Bäckström Björn,3=Čelić Željko"},
        {"take theirs", false, ConflictChoice::TakeTheirs,
         "1=Ensimmäinen,2=Bäckström Björn,3=Čelić Željko"},
        {"insert again", true, ConflictChoice::InsertAgain,
         "1=Toinen,2=Bäckström Björn,3=Čelić Željko"},
        {"drop my change", true, ConflictChoice::DropChange, "2=Bäckström Björn,3=Čelić Željko"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes or deletes row 1, so each gets a database of its own. It is declared
        // before the reader and the windows, which are therefore destroyed before it.
        test::ServerDatabase database(server, "conflict");
        ASSERT_TRUE(database.created());
        // A third connection, apart from both windows: it creates the table and later sees only
        // what a window has committed.
        SQLConnection reader(QStringLiteral("Reader"));
        test::applyProgramSettings(reader, database.location(), QStringLiteral("SYSDBA"), password);
        for (const std::string& statement : test::kWindowLirTable)
            reader.execute(QString::fromStdString(statement));
        const auto rows = [&] {
            // Gives the table as one string in ID order, such as "1=Toinen,2=Bäckström
            // Björn,3=Čelić Željko". No result row gives an empty string, which matches none of
            // the expected ones.
            const auto row = reader.executeQuery(QStringLiteral(
                "select list(ID || '=' || NIMI, ',') from (select * from LIR order by ID)"));
            return row ? QString::fromUtf8(std::string(row->bytesValue(0))) : QString();
        };
        const InstallationSettings settings{
            {QString::fromStdString(database.location()), QStringLiteral("SYSDBA"), password}};
        Application::instance()->setTerminating(false);
        TFormLirko first(settings);
        first.FormCreate();
        // Both windows must have read the rows before either one writes. A second window created
        // after the first Update would read the new value and meet no conflict.
        TFormLirko second(settings);
        second.FormCreate();
        errorBoxes.clear(); // the missing lir.xml, twice

        if (c.firstDeletes) {
            first.ClientDataSetLir->first();
            first.ClientDataSetLir->deleteRecord();
        } else {
            changeFirstNimi(*first.ClientDataSetLir, QStringLiteral("Ensimmäinen"));
        }
        first.ButtonUpdate->click();
        ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();

        changeFirstNimi(*second.ClientDataSetLir, QStringLiteral("Toinen"));
        // Taken after the first user's Update, so it already holds "1=Ensimmäinen" or lacks row 1.
        // The refused Update and the choice must both leave it so.
        const QString before = rows();
        second.ButtonUpdate->click();
        // A changed and a deleted row give the same message; the dialog's buttons tell them apart.
        EXPECT_EQ(errorBoxes, QStringList{"Record not found or changed by another user."});
        EXPECT_EQ(rows(), before);
        ConflictDialog* dialog = second.conflictDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->explanation().startsWith(QStringLiteral("The row ID 1 ")));
        ASSERT_NE(dialog->button(c.choice), nullptr);
        dialog->button(c.choice)->click();
        EXPECT_EQ(rows(), before) << "the choice wrote to the database";

        // The conflict message is still in the list and would fail the check after the next
        // Update.
        errorBoxes.clear();
        second.ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        // Holds for all four choices: after "take theirs" and "drop my change" the table simply
        // stays as the first user left it.
        EXPECT_EQ(second.ClientDataSetLir->changeCount(), 0);
        EXPECT_EQ(rows(), QString::fromUtf8(c.rows));
    }
}

} // namespace
} // namespace lirko
