#include "components/ProgressWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lirko {

namespace {
// Often enough for a smooth bar and a responsive Cancel, seldom enough to cost nothing next to
// the work.
constexpr int eventsEveryMs = 30;
} // namespace

ProgressWindow::ProgressWindow(const QString& text, bool cancellable, QWidget* parent)
    : QDialog(parent), text_(new QLabel(text, this)), count_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Lirko"));
    setWindowModality(Qt::ApplicationModal);
    // No close button where the work cannot stop.
    if (!cancellable)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0); // how many rows will come is not known
    bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar);
    layout->addWidget(count_);
    if (cancellable) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
        connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
        layout->addWidget(buttons);
    }
    setMinimumWidth(320);
    started_.start();
    lastEvents_.start();
}

bool ProgressWindow::step(qint64 rows) {
    if (rows >= 0)
        count_->setText(QStringLiteral("%1 rows").arg(QLocale().toString(rows)));
    if (lastEvents_.elapsed() < eventsEveryMs)
        return !cancelled_;
    lastEvents_.restart();
    if (!isVisible() && started_.elapsed() >= showAfterMs_)
        show();
    QApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
    return !cancelled_;
}

void ProgressWindow::setText(const QString& text) {
    text_->setText(text);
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
