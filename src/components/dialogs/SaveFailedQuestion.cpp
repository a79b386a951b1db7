/*
 * Asks how to go on when the snapshot could not be saved as the window closes. Free functions turn
 * the SaveFailure into the message, whose last line says what closing would lose; the dialog shows
 * it with three buttons and records the one clicked. askWhenSaveFailed runs the dialog and reads
 * the recorded answer afterwards, or passes the failure to the hook if one is set.
 */
#include "components/dialogs/SaveFailedQuestion.h"

#include "components/dialogs/ErrorText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lirko {
namespace {

std::function<SaveFailedAnswer(const SaveFailure&)>& saveFailedHook() {
    static std::function<SaveFailedAnswer(const SaveFailure&)> hook;
    return hook;
}

// Worded as a noun phrase without a capital, since lossLine places it in the middle of a sentence.
QString changesText(int count) {
    return count == 1
               ? QStringLiteral("one change that has not been sent to the database")
               : QStringLiteral("%1 changes that have not been sent to the database").arg(count);
}

// Separates what is lost from what the journal still holds. Journalled with 2 cached changes and a
// changed snapshot, it says that the 2 changes are kept in the journal, then adds "It loses the
// changes on the page XML."
QString lossLine(const SaveFailure& failure) {
    const QString page = QStringLiteral("the changes on the page XML");
    if (failure.journalled && failure.changeCount > 0) {
        // The journal keeps the cached rows' changes: only the page XML's would go.
        QString line = QStringLiteral("Closing without it keeps %1 in the journal only: the next "
                                      "start offers to resume them.")
                           .arg(changesText(failure.changeCount));
        if (failure.snapshotChanged)
            line += QStringLiteral(" It loses %1.").arg(page);
        return line;
    }
    // Without the journal both kinds are lost and joined by "and": 1 change and a changed snapshot
    // give "one change that has not been sent to the database and the changes on the page XML". A
    // journalled failure with a count of 0 also comes here, as it has no cached changes to resume.
    QString changes = failure.changeCount > 0 ? changesText(failure.changeCount) : QString();
    if (failure.snapshotChanged)
        changes = changes.isEmpty() ? page : changes + QStringLiteral(" and ") + page;
    return QStringLiteral("Closing without it loses %1.").arg(changes);
}

QString messageText(const SaveFailure& failure) {
    // The empty QString between the error and the loss line becomes a blank line when the list is
    // joined.
    return QStringList{QStringLiteral("The snapshot could not be saved:"),
                       errorBoxText(failure.error), QString(), lossLine(failure)}
        .join(u'\n');
}

} // namespace

SaveFailedQuestion::SaveFailedQuestion(const SaveFailure& failure, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("lir.xml not saved"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    message_ = new QLabel(messageText(failure), this);
    message_->setWordWrap(true);
    // The error comes from outside the dialog; as plain text, any "<" or "&" in it is shown
    // literally instead of being read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(message_, 1);
    layout->addLayout(top);

    auto* buttons = new QDialogButtonBox(this);
    saveElsewhere_ =
        buttons->addButton(QStringLiteral("&Save to another file…"), QDialogButtonBox::AcceptRole);
    // The button box emits neither accepted nor rejected for DestructiveRole, which is why the
    // handler below listens to clicked for all three buttons.
    closeWithout_ = buttons->addButton(QStringLiteral("Close &without saving"),
                                       QDialogButtonBox::DestructiveRole);
    back_ = buttons->addButton(QStringLiteral("&Back"), QDialogButtonBox::RejectRole);
    saveElsewhere_->setDefault(true);
    layout->addWidget(buttons);
    // The answer is set before done(), which ends exec(). For Back, done() also emits rejected,
    // whose handler stores Back again; for the other two it emits accepted, so their answer is
    // left alone.
    connect(buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        answer_ = button == saveElsewhere_  ? SaveFailedAnswer::SaveElsewhere
                  : button == closeWithout_ ? SaveFailedAnswer::CloseWithout
                                            : SaveFailedAnswer::Back;
        done(answer_ == SaveFailedAnswer::Back ? QDialog::Rejected : QDialog::Accepted);
    });
    // Escape, the close box and a termination signal reject the dialog: Back.
    connect(this, &QDialog::rejected, this, [this] { answer_ = SaveFailedAnswer::Back; });
}

QString SaveFailedQuestion::text() const {
    return message_->text();
}

SaveFailedAnswer askWhenSaveFailed(QWidget* parent, const SaveFailure& failure) {
    if (saveFailedHook())
        return saveFailedHook()(failure);
    SaveFailedQuestion question(failure, parent);
    question.exec();
    // The answer starts as Back, so it is valid even if no button was clicked.
    return question.answer();
}

void setSaveFailedQuestionHook(std::function<SaveFailedAnswer(const SaveFailure&)> hook) {
    saveFailedHook() = std::move(hook);
}

} // namespace lirko
