#pragma once

#include "core/Progress.h"

#include <QPointer>
#include <QString>

class QAbstractScrollArea;
class QWidget;

namespace lirko {

class ProgressWindow;

// The progress of data work as the data layer reports it (reading a result, a paste; an apply
// through ApplyProgress), shown in a ProgressWindow with Cancel: one window from the outermost
// begin to its end, so an open made of several statements shows as one.
class OpenProgress : public ProgressSink {
public:
    explicit OpenProgress(QWidget* parent, QString text = QStringLiteral("Reading rows…"));
    ~OpenProgress() override;

    void begin() override;
    bool step(std::int64_t rows) override;
    void end() override;

    // Work is in progress (between the outermost begin and its end).
    bool running() const { return depth_ > 0; }
    // The window of the work in progress; null when none runs. For tests and scripted runs.
    ProgressWindow* window() const;
    // Delay before the window appears, for each piece of work from now on.
    void setShowAfter(int milliseconds) { showAfterMs_ = milliseconds; }
    // Its window shows the count against the total (an apply sends one statement per change).
    void setTotal(std::int64_t rows) override;
    // While the work runs, `view` can still be scrolled (the grid that shows the rows read so
    // far); everything else stays blocked as under a modal window.
    void setScrollable(QAbstractScrollArea* view);

private:
    QPointer<QWidget> parent_;
    QString text_;
    // Owned by its Qt parent where there is one (a parent that goes first takes it along), and
    // ended here with the work; the guard tells which of the two came first.
    QPointer<ProgressWindow> window_;
    QPointer<QAbstractScrollArea> scrollable_;
    int depth_ = 0;
    int showAfterMs_;
    std::int64_t total_ = -1;
};

} // namespace lirko
