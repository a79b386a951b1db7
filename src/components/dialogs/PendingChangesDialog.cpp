/*
 * Lays out a read-only, fixed-font view of the listing above a Copy and a Close button. The
 * constructor's string goes to two places: the text view, from which listing() reads it back, and
 * a member that Copy puts on the clipboard.
 */
#include "components/dialogs/PendingChangesDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lirko {

PendingChangesDialog::PendingChangesDialog(const QString& listing, QWidget* parent)
    : QDialog(parent), listing_(listing), text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("PendingChangesDialog"));
    setWindowTitle(QStringLiteral("Pending changes"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(listing);
    // Appears while the listing is empty. It is not part of the document, so listing() still
    // returns an empty string then.
    text_->setPlaceholderText(QStringLiteral("No pending changes."));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // ActionRole makes the button emit its click without accepting or rejecting, so the dialog
    // stays open after a copy.
    copy_ = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    // Copies the stored string, so a partial selection in the view makes no difference.
    connect(copy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(listing_); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(640, 420);
}

QString PendingChangesDialog::listing() const {
    return text_->toPlainText();
}

} // namespace lirko
