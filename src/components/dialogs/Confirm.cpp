#include "components/dialogs/Confirm.h"

#include <QMessageBox>

namespace lirko {
namespace {

std::function<bool(const QString&)>& confirmHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

} // namespace

bool confirm(QWidget* parent, const QString& text) {
    if (confirmHook())
        return confirmHook()(text);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Confirm"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool confirmDeleteRecord(QWidget* parent) {
    return confirm(parent, QStringLiteral("Delete record?"));
}

void setConfirmHook(std::function<bool(const QString&)> hook) {
    confirmHook() = std::move(hook);
}

} // namespace lirko
