#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace lirko {

// Shows the pending changes as the apply would send them, as a listing text made by the data
// layer, read-only; "Copy" puts the whole text on the clipboard. Opened without blocking the
// window, so that the rows can still be looked at beside it.
class PendingChangesDialog : public QDialog {
public:
    PendingChangesDialog(const QString& listing, QWidget* parent = nullptr);

    // The text as shown.
    QString listing() const;
    QPushButton* copyButton() const { return copy_; }

private:
    QString listing_;
    QPlainTextEdit* text_;
    QPushButton* copy_;
};

} // namespace lirko
