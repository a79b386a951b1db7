#include "app/LirkoForm.h"

#include "app/GridSqlTable.h"
#include "app/GridTransfer.h"
#include "app/StartDefaults.h"
#include "app/ThemeSetting.h"
#include "app/dynkent.h"
#include "components/application/Application.h"
#include "components/controls/AlignLayout.h"
#include "components/controls/ChangeMenu.h"
#include "components/controls/ColumnFit.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "components/controls/DataSetModel.h"
#include "components/controls/FindBar.h"
#include "components/controls/GridTitleSort.h"
#include "components/controls/Memo.h"
#include "components/controls/Panel.h"
#include "components/controls/ReadOnlyMark.h"
#include "components/controls/ScrollBox.h"
#include "components/controls/StatusLine.h"
#include "components/dialogs/CloseQuestion.h"
#include "components/dialogs/ConflictDialog.h"
#include "components/dialogs/PendingChangesDialog.h"
#include "components/dialogs/PendingQuestion.h"
#include "components/progress/ApplyProgress.h"
#include "components/progress/BusyCursor.h"
#include "components/progress/OpenProgress.h"
#include "components/progress/ProgressWait.h"
#include "components/progress/ProgressWindow.h"
#include "components/progress/TerminationSignal.h"
#include "components/queryedit/QueryEditAssist.h"
#include "components/transfer/CsvExport.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"
#include "data/provider/DataSetProvider.h"
#include "data/provider/PendingChanges.h"
#include "data/provider/PendingChangesText.h"
#include "data/provider/RowConflict.h"
#include "data/sql/ConnectionSession.h"
#include "data/sql/ProgramConnection.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "data/sql/SchemaCatalog.h"
#include "export/html/DataSetTableCursor.h"
#include "export/html/DataSetTableProducer.h"
#include "snapshot/DataSetPacketFile.h"
#include "snapshot/JournalFile.h"
#include "snapshot/PacketPreload.h"
#include "snapshot/SnapshotExit.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <limits>

namespace lirko {
namespace {

// Removes every character whose code is 32 or less from both ends.
QString trimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QFont gridTitleFont() {
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPixelSize(11);
    // Weight 40 of 0..99 lies between light and normal on Qt's 1..1000 scale.
    font.setWeight(static_cast<QFont::Weight>(400 * 40 / 50));
    return font;
}

// Find, filter, title-click sort and fitted columns for a grid on its page.
void addGridTools(DBGrid* grid, QWidget* page, AlignLayout* layout) {
    auto* bar = new FindBar(grid, page);
    layout->addAligned(bar, AlignLayout::Align::Top, bar->sizeHint().height());
    new GridTitleSort(grid);
    new ColumnFit(grid);
}

} // namespace

// The non-visual components, each declared after what it points to, so that nothing they
// reach goes before them: the datasets save through the packet file, the sources are told
// when their dataset goes. Freed backwards: the page "XML"'s dataset writes its changes back,
// the cache closes, the query closes, the connection goes.
struct TFormLirkoParts::Owned {
    std::unique_ptr<snapshot::PacketPreload> snapshotPreload; // outlives the file that uses it
    snapshot::DataSetPacketFile packetFile;
    DataSource dataSourceLir{QStringLiteral("DataSourceLir")};
    // Before the query, which reports to it.
    ConnectionSession session;
    SQLConnection sqlConnectionLir{QStringLiteral("SQLConnectionLir")};
    SQLQuery sqlDataSetLir{QStringLiteral("SQLDataSetLir")};
    DataSetProvider dataSetProviderLir{QStringLiteral("DataSetProviderLir")};
    ClientDataSet clientDataSetLir{QStringLiteral("ClientDataSetLir")};
    ClientDataSet clientDataSetXML{QStringLiteral("ClientDataSetXML")};
    DataSource dataSourceXML{QStringLiteral("DataSourceXML")};
    snapshot::DataSetTableCursor xmlCursor{clientDataSetXML};
    snapshot::DataSetTableProducer dataSetTableProducer1;
};

TFormLirkoParts::TFormLirkoParts() : owned_(std::make_unique<Owned>()) {
}

TFormLirkoParts::~TFormLirkoParts() = default;

TFormLirko::TFormLirko(const InstallationSettings& settings, QWidget* parent)
    : TFormLirko(settings, nullptr, parent) {
}

TFormLirko::TFormLirko(const InstallationSettings& settings,
                       std::unique_ptr<snapshot::PacketPreload> snapshotPreload, QWidget* parent)
    : TFormLirko(settings, std::move(snapshotPreload), StartRequest(), parent) {
}
TFormLirko::TFormLirko(const InstallationSettings& settings,
                       std::unique_ptr<snapshot::PacketPreload> snapshotPreload,
                       const StartRequest& start, QWidget* parent)
    : QWidget(parent), start_(start) {
    // Made here, not in the base: its windows are placed over this one.
    openProgress_ = std::make_unique<OpenProgress>(this);
    applyProgress_ = std::make_unique<ApplyProgress>(this);
    owned_->snapshotPreload = std::move(snapshotPreload);
    owned_->packetFile.setPreload(owned_->snapshotPreload.get());
    setObjectName(QStringLiteral("FormLirko"));
    buildControls();
    buildDataComponents(settings);
    buildTableTools(settings);
    buildConflictTools();
    buildDatabaseTools();
    buildWindowKeys();
    loaded();
}

TFormLirko::~TFormLirko() {
    if (!destroyed_)
        FormDestroy();
    // Before the grid of the page "XML" goes with the controls: what was typed there counts.
    snapshot::prepareWriteBack(*ClientDataSetXML, *ClientDataSetLir, snapshotSaved_,
                               exitWriteBack_);
}

void TFormLirko::buildControls() {
    setWindowTitle(QStringLiteral("Lirko with dbExpress"));
    setGeometry(210, 342, 809, 355);
    setAutoFillBackground(true);
    auto* layout = new AlignLayout(this);

    PanelControls = new Panel(this);
    PanelControls->setObjectName(QStringLiteral("PanelControls"));
    layout->addAligned(PanelControls, AlignLayout::Align::Top, 49);

    ButtonUpdate = new QPushButton(QStringLiteral("&Update"), PanelControls);
    ButtonUpdate->setObjectName(QStringLiteral("ButtonUpdate"));
    ButtonUpdate->setGeometry(656, 8, 113, 33);
    // With the focus, the button takes Return and Enter for itself (the default button "&Hae"
    // does so as the default).
    ButtonUpdate->setAutoDefault(true);
    connect(ButtonUpdate, &QPushButton::clicked, this,
            [this] { runHandled([this] { ButtonUpdateClick(ButtonUpdate); }); });

    EditHakuehto = new QLineEdit(PanelControls);
    EditHakuehto->setObjectName(QStringLiteral("EditHakuehto"));
    EditHakuehto->setGeometry(224, 16, 225, 21);
    // No limit: a longer pasted statement cut at the line edit's default 32767 characters
    // would run as another statement.
    EditHakuehto->setMaxLength(std::numeric_limits<int>::max());

    ButtonHAE = new QPushButton(QStringLiteral("&Hae"), PanelControls);
    ButtonHAE->setObjectName(QStringLiteral("ButtonHAE"));
    ButtonHAE->setGeometry(472, 16, 81, 25);
    ButtonHAE->setDefault(true);
    connect(ButtonHAE, &QPushButton::clicked, this,
            [this] { runHandled([this] { ButtonHAEClick(ButtonHAE); }); });

    DBEditNimi = new DBEdit(QStringLiteral("DBEditNimi"), PanelControls, 40);
    DBEditNimi->setGeometry(8, 16, 209, 27);
    QPalette nimiPalette = DBEditNimi->palette();
    nimiPalette.setColor(QPalette::Base, QColor(255, 255, 128)); // 8454143: light yellow
    nimiPalette.setColor(QPalette::Text, Qt::black);
    // The NULL hint on the yellow, whatever the theme's own hint colour.
    nimiPalette.setColor(QPalette::PlaceholderText, QColor(104, 104, 104));
    DBEditNimi->setPalette(nimiPalette);
    QFont nimiFont(QStringLiteral("Arial"));
    nimiFont.setPixelSize(16);
    nimiFont.setBold(true);
    nimiFont.setStyleHint(QFont::SansSerif);
    DBEditNimi->setFont(nimiFont);

    // The theme, chosen from the panel's menu or with Ctrl+Shift+L, and remembered.
    addThemeCommand(this, PanelControls, [](Theme theme) {
        applyTheme(theme);
        saveThemeSetting(theme);
    });

    // Tab order inside the panel: ButtonUpdate, EditHakuehto, ButtonHAE, DBEditNimi.
    setTabOrder(ButtonUpdate, EditHakuehto);
    setTabOrder(EditHakuehto, ButtonHAE);
    setTabOrder(ButtonHAE, DBEditNimi);

    DBNavigator1 = new DBNavigator(QStringLiteral("DBNavigator1"), this);
    layout->addAligned(DBNavigator1, AlignLayout::Align::Top, 27);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addAligned(PageControl1, AlignLayout::Align::Client);

    auto addPage = [this](const QString& name, const QString& caption) {
        auto* page = new QWidget;
        page->setObjectName(name);
        auto* pageLayout = new AlignLayout(page);
        PageControl1->addTab(page, caption);
        return std::pair{page, pageLayout};
    };

    auto [taulu, tauluLayout] = addPage(QStringLiteral("TabSheetTaulu"), QStringLiteral("Taulu"));
    TabSheetTaulu = taulu;
    DBGrid1 = new DBGrid(QStringLiteral("DBGrid1"), taulu);
    DBGrid1->setTitleFont(gridTitleFont());
    tauluLayout->addAligned(DBGrid1, AlignLayout::Align::Client);
    addGridTools(DBGrid1, taulu, tauluLayout);

    auto [lomake, lomakeLayout] =
        addPage(QStringLiteral("TabSheetLomake"), QStringLiteral("Lomake"));
    TabSheetLomake = lomake;
    ScrollBoxLomake = new ScrollBox(lomake);
    ScrollBoxLomake->setObjectName(QStringLiteral("ScrollBoxLomake"));
    ScrollBoxLomake->setOnResize(
        [this] { runHandled([this] { ScrollBoxLomakeResize(ScrollBoxLomake); }); });
    lomakeLayout->addAligned(ScrollBoxLomake, AlignLayout::Align::Client);

    auto [xml, xmlLayout] = addPage(QStringLiteral("TabXML"), QStringLiteral("XML"));
    TabXML = xml;
    DBGrid2 = new DBGrid(QStringLiteral("DBGrid2"), xml);
    DBGrid2->setTitleFont(gridTitleFont());
    xmlLayout->addAligned(DBGrid2, AlignLayout::Align::Client);
    addGridTools(DBGrid2, xml, xmlLayout);

    auto [html, htmlLayout] = addPage(QStringLiteral("TabSheetHTML"), QStringLiteral("HTML"));
    TabSheetHTML = html;
    MemoHTML = new Memo(html);
    MemoHTML->setObjectName(QStringLiteral("MemoHTML"));
    htmlLayout->addAligned(MemoHTML, AlignLayout::Align::Client);

    PageControl1->setCurrentIndex(0);
    // In the free space right of the page tabs: no component of the window moves for it.
    statusLine_ = new StatusLine(PageControl1);
    PageControl1->setCornerWidget(statusLine_, Qt::TopRightCorner);
    // Window tab order: the panel, the navigator bar, the pages.
    setTabOrder(DBEditNimi, PageControl1);
}

void TFormLirko::buildDataComponents(const InstallationSettings& settings) {
    Owned& o = *owned_;
    DataSourceLir = &o.dataSourceLir;
    SQLConnectionLir = &o.sqlConnectionLir;
    SQLDataSetLir = &o.sqlDataSetLir;
    DataSetProviderLir = &o.dataSetProviderLir;
    ClientDataSetLir = &o.clientDataSetLir;
    ClientDataSetXML = &o.clientDataSetXML;
    DataSourceXML = &o.dataSourceXML;
    DataSetTableProducer1 = &o.dataSetTableProducer1;

    DataSourceLir->setDataSet(ClientDataSetLir);
    DBEditNimi->setDataSource(DataSourceLir);
    DBEditNimi->setDataField(QStringLiteral("NIMI"));
    DBNavigator1->setDataSource(DataSourceLir);
    DBGrid1->setDataSource(DataSourceLir);
    statusLine_->setDataSource(DataSourceLir);
    DBGrid1->setPendingChangesHandler([this] { ShowPendingChanges(); });
    DBGrid1->setSqlTableSource(
        [this] { return applyTableOf(*DataSetProviderLir, *ClientDataSetLir); });
    DBEditNimi->setPendingChangesHandler([this] { ShowPendingChanges(); });

    setProgramDriver(*SQLConnectionLir);
    applyConnectionSettings(settings);
    SQLConnectionLir->setBusyHook([](bool busy) { setBusyCursor(busy); });
    // Read-only: the connection only reads, and nothing changes the cached rows; the page "XML"
    // is a file and stays as it is.
    SQLConnectionLir->readOnly = settings.readOnly;
    ClientDataSetLir->setReadOnly(settings.readOnly);
    if (settings.readOnly)
        markReadOnly(PanelControls, ButtonUpdate);

    SQLDataSetLir->setConnection(SQLConnectionLir);
    SQLDataSetLir->setSql({kDefaultQueryText});
    SQLDataSetLir->maxBlobSize = -1;
    // Reading a result is a job of the session; its progress window shows the job's steps
    // after a moment, and its Cancel cancels the job.
    owned_->session.setProgressView(openProgress_.get());
    SQLDataSetLir->setProgress(owned_->session.progressSink());
    followSession();

    DataSetProviderLir->setDataSet(SQLDataSetLir);
    // A long result shows its first rows in the grid while the rest is read; meanwhile the grid
    // can be scrolled, and nothing else is let through.
    DataSetProviderLir->setRowsSoFar(DBGrid1->dataModel());
    openProgress_->setScrollable(DBGrid1);
    DataSetProviderLir->setBusyHook([](bool busy) { setBusyCursor(busy); });
    // The apply's statements run off this thread; after a moment it shows its progress, and
    // Cancel stops it.
    owned_->session.setApplyView(applyProgress_.get());
    DataSetProviderLir->setApplyProgress(owned_->session.applySink());

    ClientDataSetLir->setProviderName(QStringLiteral("DataSetProviderLir"));
    ClientDataSetLir->setProviderLookup([this](const QString& name) -> DataProvider* {
        return name.compare(QStringLiteral("DataSetProviderLir"), Qt::CaseInsensitive) == 0
                   ? DataSetProviderLir
                   : nullptr;
    });

    // Resolved once, in the working directory of the start: should that folder go while the
    // program runs, the exit's saves fail instead of writing the file somewhere else.
    snapshotPath_ = QDir::current().absoluteFilePath(kSnapshotFileName);
    ClientDataSetXML->setFileName(snapshotPath_);
    ClientDataSetXML->setPacketFile(&o.packetFile);
    // The exit replaces lir.xml: one that cannot be loaded is kept first.
    o.packetFile.setKeepUnreadable(true);
    ClientDataSetLir->setPacketFile(&o.packetFile);
    DataSourceXML->setDataSet(ClientDataSetXML);
    DBGrid2->setDataSource(DataSourceXML);
    // Exports and the CSV import: the page "XML"'s rows are the snapshot's, with no table.
    addGridTransfers(DBGrid1, SQLConnectionLir,
                     {[this] { return DataSetProviderLir->writeTarget().tableText; },
                      [this] { return DataSetProviderLir->keyColumns(); },
                      [this] { return applyTableOf(*DataSetProviderLir, *ClientDataSetLir); }});
    addGridTransfers(DBGrid2, nullptr, {[] { return QStringLiteral("lir"); }, {}});
    DataSetTableProducer1->setDataSet(&o.xmlCursor);
    DataSetTableProducer1->tableAttributes.align = snapshot::HtmlAlign::haLeft;
    DataSetTableProducer1->rowAttributes.align = snapshot::HtmlAlign::haLeft;
    DBGrid2->setResumeHandler([this] { ResumeFromSnapshotPage(); });
    startJournal();
}

void TFormLirko::applyConnectionSettings(const InstallationSettings& settings) {
    connectSettings_ = settings;
    setProgramParams(*SQLConnectionLir, settings);
}

void TFormLirko::loaded() {
    // The two steps of the build that reach the database: the connection, then the start's rows.
    SQLConnectionLir->open();
    if (start_.connected)
        start_.connected();
    openStartRows(); // the default query's, unless the command line asked for another table
    ScrollBoxLomake->setLoaded(true);
}

void TFormLirko::FormCreate() {
    // A table named at the start that the database does not have: said before the chooser opens.
    if (chooseTableAtStart_ && !start_.table.isEmpty())
        showException(EDatabaseError(unknownStartTableMessage(start_.table)));
    runHandled([this] {
        FKentat = std::make_unique<cKentat>(ScrollBoxLomake);
        // A database without LIR, or an unknown table: no query; the chooser opens with the window.
        if (!chooseTableAtStart_) {
            EditHakuehto->setText(trimControl(SQLDataSetLir->statementText()));
            RunQuery(EditHakuehto->text());
        }
        // A start on a database the user named, in a folder without a snapshot (no lir.xml, or
        // an empty one), has none to show and nothing to say about it; the start without
        // arguments says so as it always has.
        const QFileInfo snapshotFile(snapshotPath_);
        if (start_.databaseNamed &&
            (!snapshotFile.exists() || (snapshotFile.isFile() && snapshotFile.size() == 0)))
            return;
        // The snapshot file has been read since the start; what is still to come is waited for
        // here, in a progress window when it takes long. The load itself is as without the read
        // ahead. Cancel, or a termination signal, stops the read: nothing of the file is taken.
        if (snapshot::PacketPreload* preload = owned_->snapshotPreload.get()) {
            if (!waitWithProgressOrCancel(QStringLiteral("Loading lir.xml…"),
                                          [preload](int ms) { return preload->waitFor(ms); })) {
                // The exit replaces lir.xml: what it holds, its changes too, is kept first.
                keepSnapshotNotTaken();
                throw EAbort(QString());
            }
        }
        ClientDataSetXML->loadFromFile(snapshotPath_);
        // A wide snapshot takes a moment to show and to render: a termination signal that came
        // meanwhile ends the program now rather than after the next step.
        const auto stopWhenTerminating = [] {
            if (terminationRequested())
                throw EAbort(QString());
        };
        stopWhenTerminating();
        const QString html = DataSetTableProducer1->content();
        stopWhenTerminating();
        MemoHTML->addLines(html);
    });
    // The file is read once per run: a read ahead that the load did not take (an earlier step
    // failed) stops and lets go of its rows.
    owned_->packetFile.setPreload(nullptr);
    owned_->snapshotPreload.reset();
}

bool TFormLirko::ResolvePendingChanges() {
    if (!ClientDataSetLir->active())
        return true;
    // A changed row not yet posted counts too: the close below would drop it as well.
    const bool pendingEdit =
        ClientDataSetLir->state() != DataSetState::dsBrowse && ClientDataSetLir->modified();
    const int count = ClientDataSetLir->changeCount() + (pendingEdit ? 1 : 0);
    if (count == 0)
        return true;
    switch (askAboutPendingChanges(this, count)) {
    case PendingAnswer::Apply:
        ButtonUpdateClick(ButtonUpdate); // a failure raises: the query does not run
        return true;
    case PendingAnswer::Discard:
        return true;
    case PendingAnswer::Cancel:
        break;
    }
    return false;
}

ConnectionSession& TFormLirko::session() const {
    return owned_->session;
}

void TFormLirko::RunQuery(const QString& sqlText) {
    if (jobRuns())
        return;
    owned_->session.run(SessionJob::Open, [this, &sqlText] { runQueryJob(sqlText); });
}

void TFormLirko::runQueryJob(const QString& sqlText) {
    // The new query's open and the cached rows' open show as one piece of work.
    const ProgressScope progress(openProgress_.get());
    const auto noted = qScopeGuard([this] { noteRowsSource(); });
    delete conflictDialog_.data(); // about rows the new query replaces
    FKentat->Clear();
    SQLDataSetLir->close();
    DBEditNimi->setDataField(QString());
    SQLDataSetLir->setText(sqlText);
    SQLDataSetLir->open();
    ClientDataSetLir->close();
    ClientDataSetLir->open();
    DBEditNimi->setDataField(ClientDataSetLir->field(0).fieldName());
    FKentat->Rebuild(DataSourceLir);
}

void TFormLirko::noteRowsSource() {
    const QString rowsFrom = trimControl(DataSetProviderLir->filledSqlText());
    const bool other = ClientDataSetLir->active() && rowsFrom != trimControl(EditHakuehto->text());
    statusLine_->setRowsFrom(other ? rowsFrom : QString());
    EditHakuehto->setToolTip(other ? QStringLiteral("The rows shown come from: %1").arg(rowsFrom)
                                   : QString());
}

void TFormLirko::ButtonHAEClick(QObject* /*sender*/) {
    // A new query closes the cached rows: unapplied changes are not dropped without a question.
    if (jobRuns() || !ResolvePendingChanges())
        return;
    // Every statement run is remembered, also one that fails: it is mended from the history.
    const QString text = EditHakuehto->text();
    const auto remember = qScopeGuard([this, &text] { queryAssist_->remember(text); });
    try {
        RunQuery(text);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& error) {
        // The connection is gone (a server down, a lost network): corrected, the query runs.
        if (!ReconnectAsking(error.message()))
            throw;
        RunQuery(text);
    }
}

void TFormLirko::ScrollBoxLomakeResize(QObject* /*sender*/) {
    if (!FKentat)
        return;
    FKentat->SetEditWidth(ScrollBoxLomake->clientWidth() - 200);
    FKentat->SetLabelWidth(150);
}

void TFormLirko::ShowPendingChanges() {
    const std::vector<PendingEntry> entries =
        listPendingChanges(*DataSetProviderLir, *ClientDataSetLir);
    auto* dialog =
        new PendingChangesDialog(pendingChangesText(entries, ClientDataSetLir->fieldDefs()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void TFormLirko::SaveSnapshot(const QString& path) {
    // A big cache takes seconds to save: the progress window shows it, without Cancel.
    ProgressWindow progress(QStringLiteral("Saving lir.xml…"), false);
    owned_->packetFile.setWriteProgress([&progress](std::int64_t rows) { progress.step(rows); });
    const auto quiet = qScopeGuard([this] { owned_->packetFile.setWriteProgress({}); });
    // A current row that cannot be saved costs its own edit, not every other change.
    snapshot::dropRowThatCannotBeSaved(*ClientDataSetLir);
    ClientDataSetLir->saveToFile(path, DataPacketFormat::Xml);
}

void TFormLirko::keyPressEvent(QKeyEvent* event) {
    // Return or Enter that no control took for itself clicks the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        ButtonHAE->isEnabled() && ButtonHAE->isVisible()) {
        ButtonHAE->click();
        return;
    }
    if (isPendingChangesKey(event)) {
        runHandled([this] { ShowPendingChanges(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFormLirko::ResolveClose() {
    const snapshot::ExitPending pending =
        snapshot::pendingAtExit(*ClientDataSetLir, *ClientDataSetXML);
    if (!pending.worthAsking())
        return true;
    const CloseChoice choice = askBeforeClosing(this, pending);
    bool closes = choice.answer == CloseAnswer::Close;
    if (choice.answer == CloseAnswer::Apply) {
        // A failure shows as "&Update" shows it, and the window stays.
        runHandled([this, &closes] {
            ButtonUpdateClick(ButtonUpdate);
            closes = true;
        });
    }
    if (closes)
        exitWriteBack_ = choice.writeBack;
    return closes;
}

void TFormLirko::closeEvent(QCloseEvent* event) {
    if (jobRuns() || !ResolveClose() || !SaveBeforeClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

void TFormLirko::showEvent(QShowEvent* event) {
    // Shown again after a close: what the close saved may no longer be what the exit would.
    savedAtClose_ = SavedAtClose::No;
    QWidget::showEvent(event);
}

} // namespace lirko
