#pragma once

#include <QString>
#include <vector>

namespace lirko {

// One key of the window and what it does, as F1 lists it.
struct KeyUse {
    QString where; // "Window", "Grid", "Statement"...
    QString keys;
    QString does;
};

// Every key the window and its grids answer to, by where it works.
const std::vector<KeyUse>& keyList();

// The list as lines of text: the place, the keys and what they do, in columns.
QString keyListText();

} // namespace lirko
