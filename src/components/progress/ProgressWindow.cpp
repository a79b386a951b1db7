#include "components/progress/ProgressWindow.h"

#include "components/progress/ScrollOnlyGate.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lirko {

namespace {
// Often enough for a smooth bar and a responsive Cancel, seldom enough to cost nothing next to
// the work.
constexpr int eventsEveryMs = 30;

ProgressWindow::Clock& testClock() {
    static ProgressWindow::Clock clock;
    return clock;
}

qint64 steadyMilliseconds() {
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return start.elapsed();
}
} // namespace

void ProgressWindow::setClock(Clock clock) {
    testClock() = std::move(clock);
}

ProgressWindow::ProgressWindow(const QString& text, bool cancellable, QWidget* parent)
    : QDialog(parent), text_(new QLabel(text, this)), count_(new QLabel(this)),
      detail_(new QLabel(this)), clock_(testClock() ? testClock() : Clock(&steadyMilliseconds)),
      started_(clock_()), lastEvents_(started_) {
    setWindowTitle(QStringLiteral("Lirko"));
    setWindowModality(Qt::ApplicationModal);
    // No close button where the work cannot stop.
    if (!cancellable)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0); // how many rows will come is not known
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    detail_->setVisible(false);
    layout->addWidget(detail_);
    layout->addWidget(bar_);
    layout->addWidget(count_);
    if (cancellable) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
        connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
        layout->addWidget(buttons);
    }
    setMinimumWidth(320);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::keepScrollable(QAbstractScrollArea* view) {
    setWindowModality(Qt::NonModal);
    gate_ = std::make_unique<ScrollOnlyGate>(this, view);
}

bool ProgressWindow::step(qint64 rows) {
    if (rows >= 0)
        count_->setText(rows == 1 ? QStringLiteral("1 row")
                                  : QStringLiteral("%1 rows").arg(QLocale().toString(rows)));
    if (rows >= 0 && total_ > 0) {
        const qint64 done = std::min(rows, total_);
        // The bar counts in steps of a thousandth: its range is an int, the rows need not be.
        bar_->setValue(static_cast<int>(done * 1000 / total_));
        bar_->setFormat(QStringLiteral("%1 of %2 rows")
                            .arg(QLocale().toString(done), QLocale().toString(total_)));
    }
    const qint64 now = clock_();
    if (now - lastEvents_ < eventsEveryMs)
        return !cancelled_;
    lastEvents_ = now;
    if (!isVisible() && now - started_ >= showAfterMs_) {
        show();
        // The busy pointer of the work (an apply's statements) as the shape that says the
        // window still answers: Cancel can be clicked.
        if (cancellable() && QApplication::overrideCursor() != nullptr)
            QApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
    }
    QApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
    return !cancelled_;
}

void ProgressWindow::setTotal(qint64 rows) {
    total_ = rows;
    if (rows > 0) {
        bar_->setRange(0, 1000);
        bar_->setValue(0);
        bar_->setFormat(QStringLiteral("0 of %1 rows").arg(QLocale().toString(rows)));
        bar_->setTextVisible(true);
    } else {
        bar_->setRange(0, 0);
        bar_->setTextVisible(false);
    }
}

QString ProgressWindow::barText() const {
    return bar_->isTextVisible() ? bar_->format() : QString();
}

void ProgressWindow::setText(const QString& text) {
    text_->setText(text);
}

void ProgressWindow::setDetail(const QString& detail) {
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
}

QString ProgressWindow::detail() const {
    return detail_->text();
}

QString ProgressWindow::text() const {
    return text_->text();
}

QString ProgressWindow::countText() const {
    return count_->text();
}

void ProgressWindow::reject() {
    if (cancellable())
        cancel();
}

void ProgressWindow::cancel() {
    cancelled_ = true;
    if (cancelButton_)
        cancelButton_->setEnabled(false); // chosen once; the work stops at its next step
}

} // namespace lirko
