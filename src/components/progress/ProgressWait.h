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

// As above, with Cancel in the window. False when the user chose Cancel or a termination signal
// came, at once, whether the window shows yet or not; the work goes on until its owner stops it.
bool waitWithProgressOrCancel(const QString& text,
                              const std::function<bool(int milliseconds)>& finished,
                              QWidget* parent = nullptr);

} // namespace lirko
