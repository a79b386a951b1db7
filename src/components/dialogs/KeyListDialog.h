#pragma once

class QWidget;

namespace lirko {

// F1: the list of keys (keyList) in a window of its own over `parent`, which stays usable; one
// such window at a time, brought forward when asked again. Named "KeyList".
void showKeyList(QWidget* parent);

} // namespace lirko
