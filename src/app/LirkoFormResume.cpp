// The window's wiring of the journal and of resuming changes that an earlier run did not send.
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/dialogs/ResumeQuestion.h"
#include "components/progress/TerminationSignal.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/provider/TableName.h"
#include "snapshot/JournalFile.h"
#include "snapshot/PacketFile.h"
#include "snapshot/UnsentChanges.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lirko {
namespace {

// A packet's change log in log order.
std::vector<const Row*> logOf(const DataPacket& packet) {
    std::vector<const Row*> log;
    for (const Row& row : packet.rows) {
        if (row.change && row.change->status != RowStatus::Unchanged)
            log.push_back(&row);
    }
    for (const Row& row : packet.deleted) {
        if (row.change)
            log.push_back(&row);
    }
    std::sort(log.begin(), log.end(),
              [](const Row* a, const Row* b) { return a->change->sequence < b->change->sequence; });
    return log;
}

QString tableOf(const QString& statement) {
    return storedTableNameFromSql(statement);
}

} // namespace

void TFormLirko::startJournal() {
    // Beside lir.xml: the journal belongs to the snapshot it is folded into at exit.
    const QString path = snapshotPath_ + QStringLiteral(".journal");
    // A journal left there is the change log of a run that did not end; it waits as a file of
    // its own until the user decides, so that this run's journal can start afresh.
    if (auto left = snapshot::readJournal(path)) {
        if (left->packet.rows.empty() && left->packet.deleted.empty()) {
            QFile::remove(path);
        } else {
            try {
                const QString kept = snapshot::keepUnsent(left->packet);
                if (left->written.isValid())
                    QFile(kept).setFileTime(left->written, QFileDevice::FileModificationTime);
                QFile::remove(path);
                qWarning("Lirko: the changes of a run that did not end are kept in %s",
                         qUtf8Printable(kept));
            } catch (const std::exception& error) {
                // Nothing of it is lost: this run keeps no journal instead.
                qWarning("Lirko: the journal of the last run stays in %s and this run keeps "
                         "none: %s",
                         qUtf8Printable(path), error.what());
                return;
            }
        }
    }
    journal_ = std::make_unique<snapshot::JournalFile>(path);
    ClientDataSetLir->setJournal(journal_.get());
}

void TFormLirko::resumeInto(const std::vector<FieldDef>& fields,
                            const std::vector<const Row*>& changes, const QString& statement,
                            bool& made) {
    const QString table = tableOf(statement);
    const QString current = tableOf(DataSetProviderLir->filledSqlText());
    if (!table.isEmpty() && table.compare(current, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(
            QStringLiteral("The changes are to the table %1, the current rows are of %2: run a "
                           "query of %1 first")
                .arg(table, current.isEmpty() ? QStringLiteral("no table") : current));
    const auto outcome =
        ClientDataSetLir->resumeChanges(fields, changes, DataSetProviderLir->keyColumns());
    made = true;
    if (outcome.notResumed.empty())
        return;
    // Not dropped: they wait for another start, or a query that reads their rows.
    DataPacket rest;
    rest.fields = fields;
    rest.statement = statement;
    for (const Row* row : outcome.notResumed) {
        Row copy{row->current.clone(), std::make_unique<RowChange>(RowChange{
                                           row->change->status, row->change->original.clone(),
                                           row->change->assigned, row->change->sequence})};
        (row->change->status == RowStatus::Deleted ? rest.deleted : rest.rows)
            .push_back(std::move(copy));
    }
    tellNotResumed(this, outcome.notFound, snapshot::keepUnsent(rest));
}

void TFormLirko::OfferResume() {
    if (jobRuns() || !ClientDataSetLir->active())
        return;
    const QString file = snapshot::newestUnsentFile();
    if (!file.isEmpty()) {
        const DataPacket packet = snapshot::readPacketFile(file);
        const std::vector<const Row*> log = logOf(packet);
        if (log.empty())
            return;
        const ResumeOffer offer{static_cast<int>(log.size()), tableOf(packet.statement),
                                QFileInfo(file).lastModified(), file, false};
        if (askToResume(this, offer) != ResumeAnswer::Resume)
            return;
        // Its changes live in this run's journal now, and those not made in a file of their own.
        bool made = false;
        resumeInto(packet.fields, log, packet.statement, made);
        QFile::remove(file);
        return;
    }
    if (!ClientDataSetXML->active() || ClientDataSetXML->changeCount() == 0)
        return;
    const ResumeOffer offer{ClientDataSetXML->changeCount(), tableOf(ClientDataSetXML->statement()),
                            QFileInfo(snapshotPath_).lastModified(), snapshotPath_, true};
    if (askToResume(this, offer) == ResumeAnswer::Resume)
        ResumeFromSnapshotPage();
}

void TFormLirko::ResumeFromSnapshotPage() {
    if (jobRuns() || !ClientDataSetLir->active() || !ClientDataSetXML->active())
        return;
    if (snapshotResumed_)
        throw EDatabaseError(QStringLiteral("The changes of the page XML were resumed already"));
    ClientDataSetXML->checkBrowseMode();
    resumeInto(ClientDataSetXML->fieldDefs(), ClientDataSetXML->changeLog(),
               ClientDataSetXML->statement(), snapshotResumed_);
}

void TFormLirko::saveFallback() {
    // Asked, the user decides at the close; unasked, nothing of the work may go.
    if (!terminationRequested() || !ClientDataSetLir->active() ||
        ClientDataSetLir->changeCount() == 0)
        return;
    try {
        const QString path = snapshot::newUnsentFile();
        ClientDataSetLir->saveToFile(path, DataPacketFormat::Xml);
        if (journal_)
            journal_->remove();
        qWarning("Lirko: the snapshot was saved in %s instead; the next start offers to resume "
                 "its changes",
                 qUtf8Printable(path));
    } catch (const std::exception& error) {
        qWarning("Lirko: the snapshot was not saved in %s either: %s; the journal %s keeps the "
                 "changes",
                 qUtf8Printable(snapshot::unsentFolder()), error.what(),
                 journal_ ? qUtf8Printable(journal_->path()) : "");
    }
}

} // namespace lirko
