#pragma once

class QPushButton;
class QWidget;

namespace lirko {

// How the window shows the read-only mode: a label "Read-only" in the free room of the top
// panel (between "&Hae" and "&Update", so that no component moves and the title stays) and
// "&Update" disabled, with a tooltip that says why.
void markReadOnly(QWidget* panel, QPushButton* update);

} // namespace lirko
