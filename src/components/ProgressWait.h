#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lirko {

// Waits on the GUI thread for work that runs on another thread. `finished(ms)` waits at most ms
// and says whether the work is done. Work longer than the progress window's delay shows that
// window with `text`, without Cancel: the wait ends only when the work does.
void waitWithProgress(const QString& text, const std::function<bool(int milliseconds)>& finished,
                      QWidget* parent = nullptr);

} // namespace lirko
