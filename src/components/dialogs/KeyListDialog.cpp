/*
 * Shows the key list text in a modeless, read-only window owned by the parent. The object name on
 * the window is what a later call looks for, so the name and the parent together keep a second
 * window from being made.
 */
#include "components/dialogs/KeyListDialog.h"

#include "components/controls/KeyList.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace lirko {

void showKeyList(QWidget* parent) {
    const QString name = QStringLiteral("KeyList");
    // Dereferences the parent, so it must not be null. Searching direct children only keeps a
    // "KeyList" dialog deeper in the tree from matching.
    if (auto* shown = parent->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly)) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(QStringLiteral("Keys"));
    // Closing destroys the dialog, so a later call finds none and builds a new one instead of
    // raising a hidden window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QPlainTextEdit(keyListText(), dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    const QFontMetrics metrics(text->font());
    // Sized from the font: 110 widths of "x" by 30 line heights, so 8 by 16 pixels gives 880 by
    // 480.
    dialog->resize(metrics.horizontalAdvance(QLatin1Char('x')) * 110, metrics.height() * 30);
    dialog->show();
}

} // namespace lirko
