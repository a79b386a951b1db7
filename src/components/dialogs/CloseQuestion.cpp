#include "components/dialogs/CloseQuestion.h"

#include "components/dialogs/ErrorText.h"
#include "components/dialogs/PendingQuestion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lirko {
namespace {

std::function<CloseChoice(const snapshot::ExitPending&)>& closeQuestionHook() {
    static std::function<CloseChoice(const snapshot::ExitPending&)> hook;
    return hook;
}

QString messageText(const snapshot::ExitPending& pending) {
    QStringList lines;
    if (pending.changeCount > 0) {
        lines << changesNotSentText(pending.changeCount);
        if (!pending.rowNotSaved.isEmpty()) {
            lines << QStringLiteral("The current row cannot be saved: %1")
                         .arg(errorBoxText(pending.rowNotSaved));
        }
        lines << QString()
              << QStringLiteral("Apply sends the changes to the database, then closes.");
        lines << (pending.rowNotSaved.isEmpty()
                      ? QStringLiteral("Close keeps them in lir.xml only: nothing sends them to "
                                       "the database from there.")
                      : QStringLiteral("Close drops the current row's edit and keeps the other "
                                       "changes in lir.xml only: nothing sends them to the "
                                       "database from there."));
    }
    if (pending.snapshotChanged) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("The page XML has changes of its own. lir.xml can keep only one "
                                "of the two:");
    }
    return lines.join(u'\n');
}

} // namespace

CloseQuestion::CloseQuestion(const snapshot::ExitPending& pending, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Close Lirko"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    message_ = new QLabel(messageText(pending), this);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    top->addWidget(message_, 1);
    layout->addLayout(top);

    if (pending.snapshotChanged) {
        keepCache_ = new QRadioButton(
            QStringLiteral("The rows of the last &query, with their changes"), this);
        keepSnapshot_ =
            new QRadioButton(QStringLiteral("The rows of the page &XML, with its changes"), this);
        // Checked as the program would write it without asking.
        (pending.changeCount > 0 ? keepCache_ : keepSnapshot_)->setChecked(true);
        layout->addWidget(keepCache_);
        layout->addWidget(keepSnapshot_);
    }

    auto* buttons = new QDialogButtonBox(this);
    if (pending.changeCount > 0)
        apply_ = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    close_ = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::DestructiveRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    (apply_ ? apply_ : close_)->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        answer_ = button == apply_   ? CloseAnswer::Apply
                  : button == close_ ? CloseAnswer::Close
                                     : CloseAnswer::Cancel;
        done(answer_ == CloseAnswer::Cancel ? QDialog::Rejected : QDialog::Accepted);
    });
    // Escape, the close box and a termination signal reject the dialog: Cancel.
    connect(this, &QDialog::rejected, this, [this] { answer_ = CloseAnswer::Cancel; });
}

CloseChoice CloseQuestion::choice() const {
    CloseChoice choice;
    choice.answer = answer_;
    if (keepCache_) {
        choice.writeBack =
            keepCache_->isChecked() ? snapshot::WriteBack::Cache : snapshot::WriteBack::Snapshot;
    }
    return choice;
}

QString CloseQuestion::text() const {
    QString all = message_->text();
    for (const QRadioButton* option : {keepCache_, keepSnapshot_}) {
        if (option)
            all += u'\n' + option->text();
    }
    return all;
}

CloseChoice askBeforeClosing(QWidget* parent, const snapshot::ExitPending& pending) {
    if (closeQuestionHook())
        return closeQuestionHook()(pending);
    CloseQuestion question(pending, parent);
    question.exec();
    return question.choice();
}

void setCloseQuestionHook(std::function<CloseChoice(const snapshot::ExitPending&)> hook) {
    closeQuestionHook() = std::move(hook);
}

} // namespace lirko
