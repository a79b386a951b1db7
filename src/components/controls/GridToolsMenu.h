#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace lirko {

class DBGrid;

// The grid menu's items for the window's tools on it, each with its key: "Find..." (Ctrl+F),
// "Filter..." (Ctrl+Shift+F) and "Sort by this column" (Ctrl+Shift+O) where the grid has a find
// bar and a title sort, "Open table..." (Ctrl+T) with a command for it, and "Keys" (F1).
// "Open table...": the grid menu's item and the window's action alike.
QString openTableText();

void addGridToolItems(QMenu& menu, DBGrid& grid, const std::function<void()>& openTable,
                      const std::function<void()>& keyList);

} // namespace lirko
