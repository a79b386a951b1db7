#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lirko {

class ScrollOnlyGate;

// The small modal window of long work (a big open, start-up, the exit save, an export). It
// appears only once the work has taken longer than showAfterMs, so short work shows nothing; it
// says what is being done and how many rows so far, and offers Cancel where the work can stop.
//
// The work calls step() on the GUI thread, from its own loop or from a loop that waits for
// other threads. step() lets the windows repaint; until the window shows, no user input is let
// through, and once it shows, its modality keeps every other window from being clicked (or,
// where it lets a view scroll, its gate drops every other input), so no other action can start
// in the middle of the work.
class ProgressWindow : public QDialog {
public:
    static constexpr int showAfterMs = 300;

    // Milliseconds from any fixed start; the window times its delays with it.
    using Clock = std::function<qint64()>;
    // Tests: the clock the windows made from now on read, so that they decide when work is long
    // without racing real work; empty: the system's steady clock.
    static void setClock(Clock clock);

    ProgressWindow(const QString& text, bool cancellable, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // The window is not modal: the user may still scroll `view` (a grid showing the first rows
    // of the work) while it shows; every other input of the user is dropped as modality would.
    void keepScrollable(QAbstractScrollArea* view);

    // Rows done so far (negative: no count shown). Returns false once Cancel was chosen.
    bool step(qint64 rows = -1);
    bool cancelled() const { return cancelled_; }
    // Milliseconds since the window was made, on its clock.
    qint64 elapsed() const { return clock_() - started_; }

    // The rows the work will do, where known (negative: not known): the bar then fills towards
    // it and reads "9,584 of 100,000 rows".
    void setTotal(qint64 rows);
    QString barText() const;

    void setText(const QString& text);
    QString text() const;
    // A line under the text about the part of the work under way (the row an apply waits for);
    // empty: none.
    void setDetail(const QString& detail);
    QString detail() const;
    QString countText() const;
    bool cancellable() const { return cancelButton_ != nullptr; }

    // Qt Test and scripted runs: the delay before the window appears.
    void setShowAfter(int milliseconds) { showAfterMs_ = milliseconds; }

protected:
    void reject() override; // Escape and the window's close button: Cancel where it exists

private:
    void cancel();

    QLabel* text_;
    QLabel* count_;
    QLabel* detail_;
    QProgressBar* bar_;
    qint64 total_ = -1;
    QPushButton* cancelButton_ = nullptr;
    Clock clock_;
    qint64 started_;
    qint64 lastEvents_;
    int showAfterMs_ = showAfterMs;
    bool cancelled_ = false;
    std::unique_ptr<ScrollOnlyGate> gate_;
};

} // namespace lirko
