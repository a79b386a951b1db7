#pragma once

#include "app/InstallationSettings.h"
#include "app/StartTable.h"
#include "snapshot/SnapshotExit.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace lirko {

class ApplyProgress;
class ConflictDialog;
class ConnectionSession;
struct RowConflict;
struct UpdateError;
class cKentat;
class ClientDataSet;
struct FieldDef;
struct Row;
class DataSetProvider;
namespace snapshot {
class DataSetTableProducer;
class JournalFile;
class PacketPreload;
} // namespace snapshot
class DataSource;
class DBEdit;
class DBGrid;
class DBNavigator;
class Memo;
class OpenProgress;
class Panel;
class QueryEditAssist;
class SchemaCatalog;
class ScrollBox;
class SQLConnection;
class SQLQuery;
class StatusLine;

// The window's non-visual parts: the progress of an open and the data components. A base
// listed before QWidget is destroyed after it, so these outlive every control, which the
// QWidget base frees with its children.
class TFormLirkoParts {
protected:
    TFormLirkoParts();
    ~TFormLirkoParts();

    struct Owned;
    // Before the components that report to them, so that they outlive them.
    std::unique_ptr<OpenProgress> openProgress_;
    std::unique_ptr<ApplyProgress> applyProgress_;
    // The cache's change log on disk; it outlives the cache that tells it.
    std::unique_ptr<snapshot::JournalFile> journal_;
    std::unique_ptr<Owned> owned_;
};

// The main window. Building it connects and opens the cached result set; a failure there
// leaves no window. The create sequence runs once it is built, the destroy sequence when it goes.
//
// Destruction follows the order of construction backwards: the destroy sequence (in the
// destructor's body), the field form, the controls (with the QWidget base), the data components.
class TFormLirko : private TFormLirkoParts, public QWidget {
public:
    explicit TFormLirko(const InstallationSettings& settings, QWidget* parent = nullptr);
    // As above, with the snapshot file already being read since the program started: the create
    // sequence's load of lir.xml takes its packet when the file still holds what it read.
    TFormLirko(const InstallationSettings& settings,
               std::unique_ptr<snapshot::PacketPreload> snapshotPreload, QWidget* parent = nullptr);
    // As above, on the table or database the command line named (StartTable.h).
    TFormLirko(const InstallationSettings& settings,
               std::unique_ptr<snapshot::PacketPreload> snapshotPreload, const StartRequest& start,
               QWidget* parent = nullptr);
    ~TFormLirko() override;

    // The create sequence; an error is shown in the error box and skips the steps after it.
    void FormCreate();
    // The destroy sequence; runs before any component goes. Errors are not shown.
    void FormDestroy();

    // Components, by their names.
    DataSource* DataSourceLir;
    QPushButton* ButtonUpdate;
    SQLConnection* SQLConnectionLir;
    DataSetProvider* DataSetProviderLir;
    ClientDataSet* ClientDataSetLir;
    Panel* PanelControls;
    QLineEdit* EditHakuehto;
    QPushButton* ButtonHAE;
    DBEdit* DBEditNimi;
    DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    QWidget* TabSheetTaulu;
    QWidget* TabSheetLomake;
    DBGrid* DBGrid1;
    ScrollBox* ScrollBoxLomake;
    QWidget* TabXML;
    ClientDataSet* ClientDataSetXML;
    DBGrid* DBGrid2;
    DataSource* DataSourceXML;
    snapshot::DataSetTableProducer* DataSetTableProducer1;
    QWidget* TabSheetHTML;
    Memo* MemoHTML;
    SQLQuery* SQLDataSetLir;

    cKentat* fieldForm() const { return FKentat.get(); }
    // The progress window of a long open (start-up, "&Hae", Refresh), with Cancel.
    OpenProgress* openProgress() const { return openProgress_.get(); }
    // The progress window of a long "&Update", with Cancel.
    ApplyProgress* applyProgress() const { return applyProgress_.get(); }
    // Beside the page tabs: the row position, the pending changes, the last "&Update".
    StatusLine* statusLine() const { return statusLine_; }

    void ButtonUpdateClick(QObject* sender);
    void ButtonHAEClick(QObject* sender);
    void ScrollBoxLomakeResize(QObject* sender);
    // Opens the listing of the pending changes beside the window; nothing is sent.
    void ShowPendingChanges();
    // Ctrl+R: reads the current row again from the database. A pending change of the row stays
    // on top of what it reads; a changed row the database no longer holds is asked about.
    void RefreshRow();
    // The navigator's Refresh: with changes pending it asks as "&Hae" does (Apply, Discard,
    // Cancel) instead of refusing.
    void RefreshAsking();
    // The question about the row a failed "&Update" met changed or deleted in the database,
    // open beside the window; null when none is open.
    ConflictDialog* conflictDialog() const;
    // Ctrl+O: the connect dialog with the databases opened recently; pending changes are asked
    // about first. The database chosen replaces the open one, which stays when none is chosen.
    void OpenDatabase();
    // Once the window shows: changes of the last run not sent (its journal recovered, a file a
    // termination signal left, or lir.xml) are offered to be resumed.
    void OfferResume();
    // The page "XML"'s menu: its pending changes become pending changes of the current rows.
    void ResumeFromSnapshotPage();
    // Ctrl+T: the table chooser; the table chosen is queried as "&Hae" queries the edit's text.
    void ShowTableChooser();
    // The start named a database without LIR, or a table the database does not have: the window
    // opened without rows and the table chooser is to open with it.
    bool choosesTableAtStart() const { return chooseTableAtStart_; }
    // Completion and history of EditHakuehto.
    QueryEditAssist* queryAssist() const { return queryAssist_; }
    // The tables and views of the connected database, read once.
    SchemaCatalog& catalog() const { return *catalog_; }
    // The connection's work as jobs; while one runs, the actions that would touch the rows or
    // the connection are disabled.
    ConnectionSession& session() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildDataComponents(const InstallationSettings& settings);
    void loaded();
    // LirkoFormTables.cpp: the table chooser, completion and history, and the start's rows.
    void buildTableTools(const InstallationSettings& settings);
    void openStartRows();
    // LirkoFormDatabase.cpp: Open database.
    void buildDatabaseTools();
    // Closes the rows and the connection and connects with these settings; raises when the
    // connect fails, with the connection closed.
    void switchDatabase(const InstallationSettings& settings);
    void applyConnectionSettings(const InstallationSettings& settings);
    // After work failed because the connection is closed or lost: the connect dialog with the
    // database's message, until a connect succeeds (true) or the user cancels (false). The
    // cached rows and their changes stay. False at once while the connection serves.
    bool ReconnectAsking(const QString& message);
    // LirkoFormConflicts.cpp: the row refresh and the question about a conflict.
    void buildConflictTools();
    // After "&Update" failed on the row of `error`: when the database holds it otherwise than it
    // was read, the conflict question opens beside the window.
    void offerConflict(const UpdateError& error);
    void openConflict(const RowConflict& conflict);
    // LirkoFormKeys.cpp: the window's own keys (F6, Shift+F10, F1, Ctrl+PgUp/PgDn, Ctrl+S).
    void buildWindowKeys();
    // LirkoFormResume.cpp: the journal of the last run, recovered before the cache opens, and
    // the journal of this one.
    void startJournal();
    // Makes the kept changes pending changes of the current rows; those whose rows are not
    // there wait in a file of their own, which the user is told.
    // `made` is set as soon as the changes are pending, before the rest is kept.
    void resumeInto(const std::vector<FieldDef>& fields, const std::vector<const Row*>& changes,
                    const QString& statement, bool& made);
    // At exit: the save failed under a termination signal; the snapshot goes where the next start
    // finds it.
    void saveFallback();
    // The start's load of lir.xml was stopped: the file is kept under a name of its own, since
    // the exit replaces it.
    void keepSnapshotNotTaken();
    void RunQuery(const QString& sqlText);
    void runQueryJob(const QString& sqlText);
    // The status line and the statement edit name the statement of the rows when the edit holds
    // another one (a query that failed left the rows of the one before).
    void noteRowsSource();
    // False when the user keeps unapplied changes; Apply sends them first (an error stops).
    bool ResolvePendingChanges();
    // Before the window closes with work not in the database: false when the user stays.
    bool ResolveClose();
    // LirkoFormSave.cpp: the exit's save of the cache to lir.xml, made while the window still
    // shows when it closes, so that a failure is told and nothing is lost unasked; false when the
    // user stays.
    bool SaveBeforeClose();
    // The cache saved to a snapshot file as the exit saves it, with its progress.
    void SaveSnapshot(const QString& path);
    // LirkoFormSession.cpp: the actions follow the session's state.
    void followSession();
    void sessionBusy(bool busy);
    // A job of the session runs while the window handles events (an open, "&Update"): the
    // window neither closes nor starts other work until it ends. The disabled actions and the
    // progress windows keep the user's input away; this keeps away what comes another way (a
    // window manager's close, a call of close(), a click made by code, a queued call).
    bool jobRuns() const;

    // Its rows are controls of the page "Lomake" bound to the cached result set.
    std::unique_ptr<cKentat> FKentat;
    // After the components: it reads through the connection.
    std::unique_ptr<SchemaCatalog> catalog_;
    QueryEditAssist* queryAssist_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    QPointer<ConflictDialog> conflictDialog_;
    QAction* tableChooserAction_ = nullptr;
    // What the session's state disabled, with whether each was enabled of its own before.
    std::vector<std::pair<QPointer<QObject>, bool>> disabledForJob_;
    QPointer<QWidget> focusBeforeJob_;
    StartRequest start_;
    // What the open connection was made with (the password only in memory).
    InstallationSettings connectSettings_;
    bool chooseTableAtStart_ = false;
    QString snapshotPath_;
    bool destroyed_ = false;
    bool snapshotSaved_ = false;
    // The page "XML"'s changes were made pending once: again, its new rows would come twice.
    bool snapshotResumed_ = false;
    // The exit's save when the close made it already: the destroy sequence does not repeat it.
    enum class SavedAtClose { No, Saved, Failed, Elsewhere };
    SavedAtClose savedAtClose_ = SavedAtClose::No;
    QString closeSaveError_; // why the save at the close failed
    // What the close question chose for the file; unasked (a signal), the order of before.
    snapshot::WriteBack exitWriteBack_ = snapshot::WriteBack::AsBefore;
};

} // namespace lirko
