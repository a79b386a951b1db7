#pragma once

#include "data/dataset/DataSource.h"

#include <QDateTime>
#include <QLabel>
#include <functional>

namespace lirko {

// What the status line tells: where the cursor stands among the rows, what is pending, how the
// last "&Update" ended, and which statement the rows come from when the statement edit holds
// another one.
struct StatusFacts {
    bool active = false;
    int recNo = 0;  // 1-based place among the shown rows, 0 when none
    int shown = 0;  // rows shown (after a filter)
    int stored = 0; // rows held
    bool filtered = false;
    int pending = 0;  // change-log entries, a changed row not yet posted counted too
    QString outcome;  // the last "&Update"'s, empty before the first that sent anything
    QString rowsFrom; // the statement of the rows, when the edit holds another one
};

// "Row 18 of 20", with a filter "Row 3 of 5 shown, 20 in all"; the parts joined by " · ".
QString statusLineText(const StatusFacts& facts);

// The outcome of an "&Update", as the status line words it.
QString sentText(int rows, const QTime& at); // "3 rows sent at 12:04"
QString cancelledText();                     // "Cancelled: nothing was written"
QString failedText(const QTime& at);         // "Update failed at 12:04: nothing was written"

// One line in space the window's own components leave free, kept up to date from a data source.
class StatusLine : public QLabel {
public:
    explicit StatusLine(QWidget* parent = nullptr);
    ~StatusLine() override;

    void setDataSource(DataSource* dataSource);
    void setOutcome(const QString& outcome);
    // The statement the rows come from, shown while it differs from what the edit holds.
    void setRowsFrom(const QString& statement);
    StatusFacts facts() const;
    // Tests: the clock the outcome texts are stamped with; empty: the system's.
    using Clock = std::function<QTime()>;
    static void setClock(Clock clock);
    static QTime now();

    void refresh();

private:
    class Link;
    std::unique_ptr<Link> link_;
    QString outcome_;
    QString rowsFrom_;
};

} // namespace lirko
