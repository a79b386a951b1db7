#include "components/controls/StatusLine.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"

#include <QLocale>

namespace lirko {
namespace {

StatusLine::Clock& statusClock() {
    static StatusLine::Clock clock;
    return clock;
}

QString number(int value) {
    return QLocale().toString(value);
}

QString clockText(const QTime& at) {
    return at.toString(QStringLiteral("HH:mm"));
}

} // namespace

QString statusLineText(const StatusFacts& facts) {
    QStringList parts;
    if (!facts.active) {
        parts << QStringLiteral("No rows open");
    } else if (facts.filtered) {
        parts << (facts.shown == 0
                      ? QStringLiteral("No row shown, %1 in all").arg(number(facts.stored))
                      : QStringLiteral("Row %1 of %2 shown, %3 in all")
                            .arg(number(facts.recNo), number(facts.shown), number(facts.stored)));
    } else {
        parts
            << (facts.shown == 0
                    ? QStringLiteral("No rows")
                    : QStringLiteral("Row %1 of %2").arg(number(facts.recNo), number(facts.shown)));
    }
    if (facts.pending > 0)
        parts << (facts.pending == 1
                      ? QStringLiteral("1 change pending")
                      : QStringLiteral("%1 changes pending").arg(number(facts.pending)));
    if (!facts.outcome.isEmpty())
        parts << facts.outcome;
    if (facts.active && !facts.rowsFrom.isEmpty())
        parts << QStringLiteral("rows of: %1").arg(facts.rowsFrom);
    return parts.join(QStringLiteral(" · "));
}

QString sentText(int rows, const QTime& at) {
    return (rows == 1 ? QStringLiteral("1 row sent at %2")
                      : QStringLiteral("%1 rows sent at %2").arg(number(rows)))
        .arg(clockText(at));
}

QString cancelledText() {
    return QStringLiteral("Cancelled: nothing was written");
}

QString failedText(const QTime& at) {
    return QStringLiteral("Update failed at %1: nothing was written").arg(clockText(at));
}

class StatusLine::Link : public DataLink {
public:
    explicit Link(StatusLine& owner) : owner_(owner) {}
    void activeChanged() override { owner_.refresh(); }
    void dataSetChanged() override { owner_.refresh(); }
    void dataSetScrolled(int) override { owner_.refresh(); }
    void editingChanged() override { owner_.refresh(); }
    void recordChanged(Field*) override { owner_.refresh(); }

private:
    StatusLine& owner_;
};

StatusLine::StatusLine(QWidget* parent) : QLabel(parent), link_(std::make_unique<Link>(*this)) {
    setObjectName(QStringLiteral("StatusLine"));
    setTextFormat(Qt::PlainText);
    setContentsMargins(8, 0, 8, 0);
    refresh();
}

StatusLine::~StatusLine() = default;

void StatusLine::setClock(Clock clock) {
    statusClock() = std::move(clock);
}

QTime StatusLine::now() {
    return statusClock() ? statusClock()() : QTime::currentTime();
}

void StatusLine::setDataSource(DataSource* dataSource) {
    link_->setDataSource(dataSource);
    refresh();
}

void StatusLine::setOutcome(const QString& outcome) {
    outcome_ = outcome;
    refresh();
}

void StatusLine::setRowsFrom(const QString& statement) {
    rowsFrom_ = statement;
    refresh();
}

StatusFacts StatusLine::facts() const {
    StatusFacts facts;
    facts.outcome = outcome_;
    facts.rowsFrom = rowsFrom_;
    const ClientDataSet* dataSet = link_->dataSet();
    if (dataSet == nullptr || !dataSet->active())
        return facts;
    facts.active = true;
    facts.recNo = dataSet->recNo();
    facts.shown = dataSet->recordCount();
    facts.stored = dataSet->storedCount();
    facts.filtered = !dataSet->view().filterText().isEmpty();
    // A changed row not yet posted is a change too: the next step posts it.
    const bool pendingEdit = dataSet->state() != DataSetState::dsBrowse && dataSet->modified();
    facts.pending = dataSet->changeCount() + (pendingEdit ? 1 : 0);
    return facts;
}

void StatusLine::refresh() {
    const QString text = statusLineText(facts());
    if (text != this->text())
        setText(text);
}

} // namespace lirko
