// The window's wiring of Open database: another database without a restart.
#include "app/LirkoForm.h"
#include "app/StartConnect.h"
#include "app/StartDefaults.h"
#include "app/dynkent.h"
#include "components/application/Application.h"
#include "components/controls/DBEdit.h"
#include "components/dialogs/ConflictDialog.h"
#include "components/dialogs/ConnectDialog.h"
#include "components/dialogs/RecentDatabases.h"
#include "components/queryedit/QueryEditAssist.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "data/sql/SchemaCatalog.h"

#include <QAction>
#include <QLineEdit>
#include <QMetaObject>

namespace lirko {

// Moves the window's one connection to another database, when the user asks for it or when an
// apply finds the connection gone. Both ways ask in a loop until a connection opens or the user
// gives up, and a failed attempt's message goes into the next question. Opening another database
// closes the cache and what hangs on it, so pending changes are settled first. Reconnecting leaves
// the cache alone, because its changes are what the caller sends again.
void TFormLirko::buildDatabaseTools() {
    auto* open = new QAction(QStringLiteral("Open database…"), this);
    open->setObjectName(QStringLiteral("ActionOpenDatabase"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    open->setShortcutContext(Qt::WindowShortcut);
    addAction(open);
    connect(open, &QAction::triggered, this, [this] { runHandled([this] { OpenDatabase(); }); });
}

void TFormLirko::OpenDatabase() {
    if (jobRuns() || !ResolvePendingChanges())
        return;
    ConnectRequest ask{connectValuesOf(connectSettings_), QString(), false,
                       RecentDatabases::load()};
    while (true) {
        const std::optional<ConnectValues> answer = askToConnect(this, ask);
        if (!answer)
            return;
        // A copy taken before the attempt: the settings to go back to if it fails.
        const InstallationSettings before = connectSettings_;
        const InstallationSettings next = withConnectValues(connectSettings_, *answer);
        try {
            switchDatabase(next);
        } catch (const EAbort&) {
            // Caught ahead of Exception, so that an abort leaves the loop instead of bringing the
            // question back.
            throw;
        } catch (const Exception& error) {
            // The database open before comes back, so that the window keeps working when the
            // user gives up; should it fail as well, the next query tries it again.
            try {
                switchDatabase(before);
            } catch (const Exception&) {
                // The failure the user answers is the new database's, told just below.
            }
            // The question starts from the refused answer, not from the settings before it, so the
            // user corrects only what was wrong.
            ask = {*answer, error.message(), isLoginRefused(error.message()),
                   RecentDatabases::load()};
            continue;
        }
        RecentDatabases::remember(next.database);
        break;
    }
    // As a start that named the database: LIR with NIMI runs the default query, any other
    // database opens the table chooser.
    if (startShape({true, QString()}, *catalog_) == StartShape::Choose) {
        EditHakuehto->clear();
        // Queued, so the chooser opens after this action has returned. It needs a runHandled of
        // its own, as the one around OpenDatabase has ended by then.
        QMetaObject::invokeMethod(
            this, [this] { runHandled([this] { ShowTableChooser(); }); }, Qt::QueuedConnection);
        return;
    }
    EditHakuehto->setText(kDefaultQueryText);
    // Goes into the new database's history, which switchDatabase has already set.
    queryAssist_->remember(EditHakuehto->text());
    RunQuery(EditHakuehto->text());
}

// True means the connection was opened again and ButtonUpdateClick repeats its apply. False, for a
// connection still usable or a cancelled question, makes it rethrow the first error.
bool TFormLirko::ReconnectAsking(const QString& message) {
    if (SQLConnectionLir->usable())
        return false;
    ConnectRequest ask{connectValuesOf(connectSettings_), message, isLoginRefused(message),
                       RecentDatabases::load()};
    while (true) {
        const std::optional<ConnectValues> answer = askToConnect(this, ask);
        if (!answer)
            return false;
        const InstallationSettings next = withConnectValues(connectSettings_, *answer);
        const bool otherDatabase = next.database != connectSettings_.database;
        try {
            SQLConnectionLir->close();
            applyConnectionSettings(next);
            SQLConnectionLir->open();
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& error) {
            ask = {*answer, error.message(), isLoginRefused(error.message()),
                   RecentDatabases::load()};
            continue;
        }
        if (otherDatabase) {
            queryAssist_->setHistory(QueryHistory(QueryHistory::filePathFor(next.database)));
            catalog_->refresh();
        }
        RecentDatabases::remember(next.database);
        return true;
    }
}

// Closes from the dependents down to the connection, then opens. If the open throws, the datasets
// stay closed and OpenDatabase calls this again with the old settings, which also puts the old
// history back.
void TFormLirko::switchDatabase(const InstallationSettings& settings) {
    // Its choices name a change by sequence number, which belongs to the rows about to go.
    delete conflictDialog_.data();
    if (FKentat)
        FKentat->Clear();
    DBEditNimi->setDataField(QString());
    ClientDataSetLir->close();
    SQLDataSetLir->close();
    SQLConnectionLir->close();
    applyConnectionSettings(settings);
    queryAssist_->setHistory(QueryHistory(QueryHistory::filePathFor(settings.database)));
    SQLConnectionLir->open();
    // Needs the open connection; startShape reads the catalog next.
    catalog_->refresh();
}

} // namespace lirko
