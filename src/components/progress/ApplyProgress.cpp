#include "components/progress/ApplyProgress.h"

#include "components/progress/ProgressWindow.h"
#include "components/progress/TerminationSignal.h"

namespace lirko {

namespace {
QString applyingText() {
    return QStringLiteral("Applying changes…");
}
} // namespace

ApplyProgress::ApplyProgress(QWidget* parent) : OpenProgress(parent, applyingText()) {
}

void ApplyProgress::begin() {
    if (!window()) {
        sentAt_.reset();
        saysWaiting_ = false;
        running_ = 0;
    }
    OpenProgress::begin();
}

void ApplyProgress::end() {
    OpenProgress::end();
    if (!running())
        rowNames_ = {};
}

bool ApplyProgress::step(std::int64_t rows) {
    if (rows > 0)
        running_ = rows; // rows sent so far, the running one among them
    if (ProgressWindow* shown = window()) {
        const bool waits = sentAt_ && shown->elapsed() - *sentAt_ >= lockWaitAfterMs;
        if (waits != saysWaiting_) {
            saysWaiting_ = waits;
            shown->setText(waits ? QStringLiteral("Waiting for a row locked by another "
                                                  "transaction…")
                                 : applyingText());
            const QString row =
                waits && rowNames_ && running_ > 0 ? rowNames_(running_) : QString();
            shown->setDetail(row.isEmpty() ? QString() : QStringLiteral("The row: %1").arg(row));
        }
    }
    const bool goesOn = OpenProgress::step(rows);
    // The program is ending: the apply stops as after Cancel, also before its window shows (a
    // signal closes only a shown modal window), so that the exit need not wait for a lock.
    return goesOn && !terminationRequested();
}

void ApplyProgress::statementMayWait(bool sent) {
    ProgressWindow* shown = window();
    if (sent && shown)
        sentAt_ = shown->elapsed();
    else
        sentAt_.reset();
}

} // namespace lirko
