#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lirko {

// The modal "Confirm" box: the text, no icon, OK (the default) and Cancel. True for OK.
bool confirm(QWidget* parent, const QString& text);
// The question before the current row is deleted: "Delete record?".
bool confirmDeleteRecord(QWidget* parent);

// Tests answer the box without showing it; an empty hook restores the real box.
void setConfirmHook(std::function<bool(const QString& text)> hook);

} // namespace lirko
