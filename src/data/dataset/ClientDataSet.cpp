/*
 * Holds the cached rows of a result from opening to closing, with the log of their changes and the
 * links that show them. Each way of opening ends in Impl::openOn(), which builds the fields, takes
 * over the rows and starts the log and the journal afresh. applyUpdates() hands the log to the
 * provider in order and merges it only when no error came back. Steps that replace or merge rows
 * first bring data, cursor and view up to date and notify the links last, because a link may read
 * the dataset at once. While the applying flag is set, changes, closing and refreshing are
 * refused.
 */
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSetImpl.h"
#include "data/dataset/DataSetTexts.h"
#include "data/dataset/SaveFormat.h"

#include <QScopeGuard>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <utility>

namespace lirko {
// --- inner helpers

void ClientDataSet::Impl::fail(const char* text) const {
    // The text is read as Latin-1, so messages passed here have to keep to that character set.
    throw EDatabaseError(componentMessage(self.name(), QString::fromLatin1(text)));
}

void ClientDataSet::Impl::checkActive() const {
    if (!active())
        fail("Cannot perform this operation on a closed dataset");
}

void ClientDataSet::Impl::checkCanModify() const {
    if (readOnly)
        fail(kDataSetReadOnlyText);
    checkNotApplying();
}

void ClientDataSet::Impl::checkNotApplying() const {
    if (applying)
        fail("Cannot change the rows while their changes are being applied");
}

void ClientDataSet::Impl::notify(const std::function<void(DataLink&)>& event) {
    // The event itself is not kept, only that one was missed; enableControls() makes up for it
    // with a single general notification.
    if (controlsDisabled > 0) {
        controlsMissed = true;
        return;
    }
    request(event);
}

// Sends the event even while controls are disabled, unlike notify().
void ClientDataSet::Impl::request(const std::function<void(DataLink&)>& event) {
    // A copy, because a link may attach or detach data sources while it handles the event.
    const std::vector<DataSource*> snapshot = sources;
    // Every data source hears the change, also after one whose link failed; the first error
    // goes on at the end.
    std::exception_ptr failure;
    for (DataSource* source : snapshot) {
        // A source detached by an earlier one in this round may be gone already, so it is looked
        // up before it is touched.
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            continue;
        try {
            source->forEachLink(event);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Tells the journal how one row's entry changed in a step: before is its sequence ahead of the
// step, 0 for none, and after is the row now, or null. Entry 5 changed again is only put; an
// insertion with sequence 5 that was deleted has no entry left, so 5 is dropped.
void ClientDataSet::Impl::journalRow(std::uint64_t before, const Row* after) {
    if (!journalOn())
        return;
    const std::uint64_t now = after ? entrySequence(*after) : 0;
    if (now != 0)
        journal->put(*after);
    if (before != 0 && before != now)
        journal->drop(before);
}

// Tells the whole log again, in order. It reads defs, statement and the rows, so these must be in
// place first.
void ClientDataSet::Impl::journalAll() {
    if (!journalOn())
        return;
    journal->begin(defs, statement);
    for (const LogEntry& entry : collectLog())
        journal->put(*entry.row);
}

void ClientDataSet::Impl::journalClear() {
    if (journalOn())
        journal->clear();
}

void ClientDataSet::Impl::journalCommit() {
    // Inside a batch nothing is committed; endChangeBatch() does it once for all steps.
    if (journalOn() && batchDepth == 0)
        journal->commit();
}

void ClientDataSet::Impl::setCursorToStart() {
    // With no rows the cursor is at -1 and both ends are reached at once.
    current = rows.empty() ? -1 : 0;
    bof = true;
    eof = rows.empty();
}

void ClientDataSet::Impl::openOn(DataPacket packet, DataProvider* from) {
    defs = std::move(packet.fields);
    fields.clear();
    // Rebuilt with the fields, as its values are positions in them.
    fieldIndex.clear();
    fields.reserve(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        fields.push_back(std::make_unique<Field>(self, defs[i], static_cast<int>(i)));
        // With duplicate names the first field wins, as a lookup in field order would.
        const QString key = defs[i].name.toCaseFolded();
        if (!fieldIndex.contains(key))
            fieldIndex.insert(key, static_cast<int>(i));
    }
    writer.emplace(static_cast<int>(defs.size()));
    writer->setFieldNames(fieldNames(defs));
    log.reset();
    history.clear();
    rows.assign(std::move(packet.rows));
    deleted = std::move(packet.deleted);
    // An entry marked Unchanged is removed, so that from here on a row with a change is a pending
    // one. The others come from a saved packet and are counted again.
    rows.forEach([this](Row& row, int) {
        if (row.change && row.change->status == RowStatus::Unchanged)
            row.change.reset();
        log.adopt(row);
    });
    // Deleted rows are outside the shown rows but still wait to be applied, so the log has to
    // count them too.
    for (const Row& row : deleted)
        log.adopt(row);
    lcid = packet.lcid;
    controlsReadOnlyReason = std::move(packet.readOnlyReason);
    statement = std::move(packet.statement);
    provider = from;
    hasData = true;
    // close() writes the file only when this is set, so data just opened is not saved back
    // unchanged.
    dataChanged = false;
    updateErrors.clear();
    setCursorToStart();
    state = DataSetState::dsBrowse;
    // Comes after rows, statement and log are set, because the journal is told from them.
    journalAll();
    journalCommit();
    notify([](DataLink& link) { link.activeChanged(); });
}

// Destroys the Field objects, so a reference from field() must not be used after this.
void ClientDataSet::Impl::releaseData() {
    rows.clear();
    deleted.clear();
    log.reset();
    history.clear();
    fields.clear();
    fieldIndex.clear();
    defs.clear();
    writer.reset();
    updateErrors.clear();
    statement.clear();
    provider = nullptr;
    hasData = false;
    dataChanged = false;
    current = -1;
    bof = eof = true;
    // A new result starts in the order read, unfiltered.
    if (view && view->active())
        view = std::make_unique<DataSetView>(self);
}

// Gathers the pending rows in the order of their changes. The pointers lead into rows and deleted
// and hold only until those change. The index is the row's place in rows, or -1 for a deleted row,
// which has none.
std::vector<ClientDataSet::Impl::LogEntry> ClientDataSet::Impl::collectLog() const {
    std::vector<LogEntry> entries;
    entries.reserve(static_cast<std::size_t>(log.count()));
    rows.forEach([&entries](const Row& row, int index) {
        if (row.change)
            entries.push_back({&row, index});
    });
    for (const Row& row : deleted)
        entries.push_back({&row, -1});
    // Rows come in storage order and deletions after them; only the sequence tells the order in
    // which the changes were made.
    std::sort(entries.begin(), entries.end(), [](const LogEntry& a, const LogEntry& b) {
        return a.row->change->sequence < b.row->change->sequence;
    });
    return entries;
}

void ClientDataSet::Impl::merge() {
    // The current values are already the rows' values: dropping the changes makes them the
    // old ones.
    rows.forEach([](Row& row, int) { row.change.reset(); });
    deleted.clear();
    log.reset();
    // The undo steps refer to entries that no longer exist, so they go with the log.
    history.clear();
    journalClear();
    journalCommit();
}

// --- construction and settings

ClientDataSet::ClientDataSet(QString name)
    : name_(std::move(name)), d_(std::make_unique<Impl>(*this)) {
    d_->view = std::make_unique<DataSetView>(*this);
}

ClientDataSet::~ClientDataSet() {
    // Set before close(), which then leaves the provider alone.
    d_->destroying = true;
    try {
        close();
    } catch (const Exception& error) {
        qWarning("%s", qUtf8Printable(error.message()));
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    } catch (...) {
        qWarning("%s", qUtf8Printable(componentMessage(name_, QStringLiteral("closing failed"))));
    }
    // The retell function captures this object, so a journal that lives longer must not keep it.
    if (d_->journal)
        d_->journal->setRetell({});
    const std::vector<DataSource*> sources = d_->sources;
    // Emptied before the sources are told, so the loop runs over its own copy and not over a list
    // that a source could change by detaching.
    d_->sources.clear();
    for (DataSource* source : sources)
        source->dataSetDestroyed();
}

void ClientDataSet::setProviderName(const QString& providerName) {
    d_->providerName = providerName;
}
const QString& ClientDataSet::providerName() const {
    return d_->providerName;
}
void ClientDataSet::setProviderLookup(std::function<DataProvider*(const QString&)> lookup) {
    d_->providerLookup = std::move(lookup);
}
void ClientDataSet::setFileName(const QString& fileName) {
    d_->fileName = fileName;
}
const QString& ClientDataSet::fileName() const {
    return d_->fileName;
}
void ClientDataSet::setPacketFile(DataPacketFile* file) {
    d_->packetFile = file;
}
void ClientDataSet::setJournal(ChangeJournal* journal) {
    // The old journal would otherwise still call into this dataset after it was replaced.
    if (d_->journal)
        d_->journal->setRetell({});
    d_->journal = journal;
    if (journal)
        journal->setRetell([this] { d_->journalAll(); });
    // A journal set on open data gets the fields and all pending entries at once, not just the
    // changes from now on.
    if (d_->hasData) {
        d_->journalAll();
        d_->journalCommit();
    }
}
void ClientDataSet::setDestroying(bool destroying) {
    d_->destroying = destroying;
}
bool ClientDataSet::destroying() const {
    return d_->destroying;
}
void ClientDataSet::setReadOnly(bool readOnly) {
    d_->readOnly = readOnly;
}
bool ClientDataSet::readOnly() const {
    return d_->readOnly;
}

// Comes from the packet, not from setReadOnly(); checkCanModify() looks only at the latter.
const QString& ClientDataSet::readOnlyReason() const {
    return d_->controlsReadOnlyReason;
}

// --- open and close

void ClientDataSet::open() {
    if (d_->active())
        return;
    // A file-backed dataset without a provider reads its file.
    if (d_->providerName.isEmpty() && !d_->fileName.isEmpty() && d_->packetFile) {
        loadFromFile(d_->fileName);
        return;
    }
    DataProvider* provider = d_->providerLookup ? d_->providerLookup(d_->providerName) : nullptr;
    if (!provider)
        d_->fail(kMissingDataPacketText);
    DataPacket packet = provider->getRecords(-1, false, true);
    // Missing fields mean there is no result. A packet with fields and no rows opens as an empty
    // dataset.
    if (packet.fields.empty())
        d_->fail(kMissingDataPacketText);
    d_->openOn(std::move(packet), provider);
}

void ClientDataSet::close() {
    if (!d_->hasData && !d_->active())
        return;
    d_->checkNotApplying();
    // Inactive at once: a pending row is dropped, not posted.
    d_->dropPending();
    d_->state = DataSetState::dsInactive;
    // An error is held back so that the data is still released and the links hear of the closing;
    // the first one is raised at the end.
    std::exception_ptr failure;
    // Has to come before releaseData(), as saveToFile() does nothing once hasData is false.
    if (!d_->fileName.isEmpty() && d_->dataChanged) {
        try {
            saveToFile(d_->fileName, DataPacketFormat::Binary);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Also ahead of releaseData(), which forgets the provider.
    if (!d_->destroying && d_->provider) {
        try {
            d_->provider->getRecords(0, true, false);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    d_->releaseData();
    // The change log went with the rows; at the end of the program the journal is the window's
    // to fold away.
    d_->journalClear();
    d_->journalCommit();
    d_->notify([](DataLink& link) { link.activeChanged(); });
    if (failure)
        std::rethrow_exception(failure);
}

bool ClientDataSet::active() const {
    return d_->active();
}

void ClientDataSet::setActive(bool active) {
    if (active)
        open();
    else
        close();
}

void ClientDataSet::refresh() {
    d_->checkActive();
    d_->checkNotApplying();
    checkBrowseMode();
    // The new rows replace the cached ones, so pending changes would be lost.
    if (d_->log.count() > 0)
        d_->fail("Must apply updates before refreshing data");
    if (!d_->provider)
        d_->fail(kMissingDataPacketText);
    const int position = d_->current;
    // Fetched and compared before anything is replaced: if the provider raises or the fields
    // differ, the old rows stay as they were.
    DataPacket packet = d_->provider->refreshRecords(d_->defs);
    if (packet.fields != d_->defs)
        d_->fail("Cannot refresh: the query's result has other fields than the cached rows");
    d_->rows.assign(std::move(packet.rows));
    d_->controlsReadOnlyReason = std::move(packet.readOnlyReason);
    d_->deleted.clear();
    d_->log.reset();
    d_->history.clear();
    // The log was reset without adopting these rows, so an entry on one of them would go
    // uncounted.
    d_->rows.forEach([](Row& row, int) { row.change.reset(); });
    if (d_->rows.empty()) {
        d_->current = -1;
        d_->bof = d_->eof = true;
    } else if (position < 0) {
        d_->setCursorToStart();
    } else {
        // Keeps the position as far as the new rows reach: row 9 of a result that now has 5 rows
        // becomes row 4. The end flags survive only where the cursor is still at that end.
        d_->current = std::min(position, d_->rows.size() - 1);
        d_->eof = d_->eof && d_->current == d_->rows.size() - 1;
        d_->bof = d_->bof && d_->current == 0;
    }
    d_->viewRowsChanged();
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
}

// Opens without a provider, so refresh() and an apply with pending changes raise an error.
void ClientDataSet::openPacket(DataPacket packet) {
    close();
    d_->openOn(std::move(packet), nullptr);
}

void ClientDataSet::loadFromFile(const QString& fileName) {
    // Runs before the load and may save the old data to its own file. If the load then fails, the
    // dataset stays closed.
    close();
    if (!d_->packetFile)
        d_->fail(kMissingDataPacketText);
    DataPacket packet = d_->packetFile->load(fileName);
    if (packet.fields.empty())
        d_->fail(kMissingDataPacketText);
    d_->openOn(std::move(packet), nullptr);
}

void ClientDataSet::saveToFile(const QString& fileName, DataPacketFormat format) {
    if (!d_->hasData)
        return;
    const QString target = fileName.isEmpty() ? d_->fileName : fileName;
    format = effectiveSaveFormat(target, format);
    // A pending row has to be dealt with before saving. close() has dropped it and set dsInactive
    // before it gets here.
    if (d_->active())
        checkBrowseMode();
    if (!d_->packetFile)
        d_->fail(kMissingDataPacketText);
    d_->packetFile->save(*this, target, format);
}

// --- change log

int ClientDataSet::changeCount() const {
    return d_->log.count();
}

// The pointers are good only until the rows change.
std::vector<const Row*> ClientDataSet::changeLog() const {
    std::vector<const Row*> changes;
    for (const auto& entry : d_->collectLog())
        changes.push_back(entry.row);
    return changes;
}

// Takes the changes as the rows' values without sending them to a provider.
void ClientDataSet::mergeChangeLog() {
    d_->checkNotApplying();
    d_->merge();
    d_->viewRowsChanged();
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
}

bool ClientDataSet::dataChanged() const {
    return d_->dataChanged;
}

int ClientDataSet::applyUpdates(int maxErrors) {
    d_->checkActive();
    // A second apply from an event handled while the first one waits for the database.
    d_->checkNotApplying();
    checkBrowseMode();
    // Errors of the last apply are dropped even when there is nothing to send.
    d_->updateErrors.clear();
    if (d_->log.count() == 0)
        return 0;
    if (!d_->provider)
        d_->fail(kMissingDataPacketText);
    // These entries point into the stored rows, and both the provider and the read-back below use
    // them. The applying flag keeps the rows in place while the provider works.
    const auto entries = d_->collectLog();
    std::vector<const Row*> changes;
    changes.reserve(entries.size());
    for (const auto& entry : entries)
        changes.push_back(entry.row);
    ApplyResult result;
    {
        d_->applying = true;
        // Clears the flag also when the provider raises; the log is then untouched and can be
        // applied again.
        const auto applied = qScopeGuard([this] { d_->applying = false; });
        result = d_->provider->applyUpdates(d_->defs, changes, maxErrors);
    }
    if (result.errorCount == 0 && result.errors.empty()) {
        // What the database made of the rows it was given (defaults, triggers, computed values)
        // becomes the rows' values, and with the merge their old values.
        for (ReadBackRow& readBack : result.readBack) {
            // A negative index turns into a huge one here and fails the range test below. Deleted
            // rows have no stored place, and values with another number of columns are not taken.
            const auto at = static_cast<std::size_t>(readBack.logIndex);
            if (at < entries.size() && entries[at].storedIndex >= 0 &&
                readBack.values.columnCount() == static_cast<int>(d_->defs.size()))
                d_->rows.at(entries[at].storedIndex).current = std::move(readBack.values);
        }
        d_->merge();
    } else {
        // Nothing is merged: the database holds none of the changes, and every entry stays so
        // that the user can correct the data and apply again.
        d_->updateErrors = std::move(result.errors);
        if (!d_->updateErrors.empty()) {
            const int logIndex = d_->updateErrors.front().logIndex;
            if (logIndex >= 0 && logIndex < static_cast<int>(entries.size()) &&
                entries[static_cast<std::size_t>(logIndex)].storedIndex >= 0) {
                // Puts the cursor on the first row that failed, for the user to correct. If that
                // was a deletion there is no row to go to, and the cursor stays.
                d_->current = entries[static_cast<std::size_t>(logIndex)].storedIndex;
                d_->bof = d_->eof = false;
            }
        }
    }
    d_->viewRowsChanged();
    d_->notify([](DataLink& link) { link.dataSetChanged(); });
    return result.errorCount;
}

const std::vector<UpdateError>& ClientDataSet::updateErrors() const {
    return d_->updateErrors;
}

// --- whole data

const Row& ClientDataSet::rowAt(int index) const {
    return d_->rows.at(d_->view->sourceRow(index));
}

std::vector<const Row*> ClientDataSet::deletedRows() const {
    std::vector<const Row*> rows;
    rows.reserve(d_->deleted.size());
    for (const Row& row : d_->deleted)
        rows.push_back(&row);
    return rows;
}

int ClientDataSet::lcid() const {
    return d_->lcid;
}

const QString& ClientDataSet::statement() const {
    return d_->statement;
}

void ClientDataSet::beginChangeBatch() {
    ++d_->batchDepth;
}

// Only the outermost end commits: with two batches open the first call takes the depth from 2 to 1
// and writes nothing. An end without a begin is ignored.
void ClientDataSet::endChangeBatch() {
    if (d_->batchDepth > 0 && --d_->batchDepth == 0)
        d_->journalCommit();
}

// --- fields

int ClientDataSet::fieldCount() const {
    return static_cast<int>(d_->fields.size());
}

Field& ClientDataSet::field(int index) const {
    return *d_->fields.at(static_cast<std::size_t>(index));
}

Field* ClientDataSet::findField(const QString& name) const {
    // The name is folded as openOn() folded the keys, so case does not matter. After closing the
    // index is empty and the answer is null.
    const auto it = d_->fieldIndex.constFind(name.toCaseFolded());
    return it == d_->fieldIndex.constEnd() ? nullptr
                                           : d_->fields[static_cast<std::size_t>(*it)].get();
}

Field& ClientDataSet::fieldByName(const QString& name) const {
    if (Field* field = findField(name))
        return *field;
    throw EDatabaseError(componentMessage(name_, formatMessage(kFieldNotFoundText, name)));
}

const std::vector<FieldDef>& ClientDataSet::fieldDefs() const {
    return d_->defs;
}

// --- bound controls

void ClientDataSet::disableControls() {
    // Calls nest, and each needs its own enableControls().
    ++d_->controlsDisabled;
}

void ClientDataSet::enableControls() {
    if (d_->controlsDisabled == 0 || --d_->controlsDisabled > 0)
        return;
    // The view catches up before the links are told, so that they do not read stale rows.
    // exchange() clears each flag before the work starts, so an event during it can set the flag
    // again.
    if (std::exchange(d_->viewStale, false) && d_->active())
        d_->viewRowsChanged();
    if (std::exchange(d_->controlsMissed, false))
        d_->notifyStateAndRows();
}

bool ClientDataSet::controlsDisabled() const {
    return d_->controlsDisabled > 0;
}

ControlsDisabled::~ControlsDisabled() {
    // An exception that leaves a destructor ends the program, so errors raised while the links
    // catch up are logged.
    try {
        dataSet_.enableControls();
    } catch (const Exception& error) {
        qWarning("%s", qUtf8Printable(error.message()));
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}

// --- data sources

void ClientDataSet::attachDataSource(DataSource* source) {
    // A source is listed once however often it is attached, so it hears each event once.
    if (std::find(d_->sources.begin(), d_->sources.end(), source) == d_->sources.end())
        d_->sources.push_back(source);
}

void ClientDataSet::detachDataSource(DataSource* source) {
    // request() looks at this list before each call, so a source detached in the middle of a round
    // is skipped.
    std::erase(d_->sources, source);
}

} // namespace lirko
