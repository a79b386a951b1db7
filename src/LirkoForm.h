#pragma once

#include "InstallationSettings.h"
#include "StartTable.h"
#include "snapshot/SnapshotExit.h"

#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace lirko {

class ApplyProgress;
class cKentat;
class ClientDataSet;
class DataSetProvider;
namespace snapshot {
class DataSetTableProducer;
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

    void ButtonUpdateClick(QObject* sender);
    void ButtonHAEClick(QObject* sender);
    void ScrollBoxLomakeResize(QObject* sender);
    // Opens the listing of the pending changes beside the window; nothing is sent.
    void ShowPendingChanges();
    // Ctrl+T: the table chooser; the table chosen is queried as "&Hae" queries the edit's text.
    void ShowTableChooser();
    // The start named a database without LIR: the window opened without rows and the table
    // chooser is to open with it.
    bool choosesTableAtStart() const { return chooseTableAtStart_; }
    // Completion and history of EditHakuehto.
    QueryEditAssist* queryAssist() const { return queryAssist_; }
    // The tables and views of the connected database, read once.
    SchemaCatalog& catalog() const { return *catalog_; }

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
    void RunQuery(const QString& sqlText);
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
    // An open, or "&Update" sending the change log, is at work while the window handles events:
    // the window neither closes nor starts another query, apply or table choice until it ends.
    // Their progress windows keep the user's input away; this keeps away what comes another way
    // (a window manager's close, a call of close(), a click made by code).
    bool atWork() const;

    // Its rows are controls of the page "Lomake" bound to the cached result set.
    std::unique_ptr<cKentat> FKentat;
    // After the components: it reads through the connection.
    std::unique_ptr<SchemaCatalog> catalog_;
    QueryEditAssist* queryAssist_ = nullptr;
    QAction* tableChooserAction_ = nullptr;
    StartRequest start_;
    bool chooseTableAtStart_ = false;
    QString snapshotPath_;
    bool destroyed_ = false;
    bool snapshotSaved_ = false;
    // The exit's save when the close made it already: the destroy sequence does not repeat it.
    enum class SavedAtClose { No, Saved, Failed, Elsewhere };
    SavedAtClose savedAtClose_ = SavedAtClose::No;
    QString closeSaveError_; // why the save at the close failed
    // What the close question chose for the file; unasked (a signal), the order of before.
    snapshot::WriteBack exitWriteBack_ = snapshot::WriteBack::AsBefore;
};

} // namespace lirko
