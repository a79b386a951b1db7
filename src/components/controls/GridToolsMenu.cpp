/*
 * Builds the items from what the grid has when the menu is made: each tool is looked up on the
 * grid, and one that is not found leaves its items out. The lambdas hold plain pointers to the
 * tools, so these must outlive the menu.
 */
#include "components/controls/GridToolsMenu.h"

#include "components/controls/DBGrid.h"
#include "components/controls/FindBar.h"
#include "components/controls/GridTitleSort.h"

#include <QMenu>

namespace lirko {
namespace {

void addItem(QMenu& menu, const QString& text, const QString& keys,
             const std::function<void()>& command) {
    // Calling an empty std::function throws, so a missing command gets no item.
    if (!command)
        return;
    // The key is only shown: its shortcut does the work.
    QAction* action = menu.addAction(text + u'\t' + keys);
    // The command is copied because the caller's reference need not last until the item is chosen.
    QObject::connect(action, &QAction::triggered, &menu, [command] { command(); });
}

} // namespace

QString openTableText() {
    return QStringLiteral("Open table...");
}

void addGridToolItems(QMenu& menu, DBGrid& grid, const std::function<void()>& openTable,
                      const std::function<void()>& keyList) {
    menu.addSeparator();
    if (FindBar* bar = FindBar::of(grid)) {
        addItem(menu, QStringLiteral("Find..."), QStringLiteral("Ctrl+F"),
                [bar] { bar->openFind(); });
        addItem(menu, QStringLiteral("Filter..."), QStringLiteral("Ctrl+Shift+F"),
                [bar] { bar->openFilter(); });
    }
    if (GridTitleSort* sort = GridTitleSort::of(grid)) {
        addItem(menu, QStringLiteral("Sort by this column"), QStringLiteral("Ctrl+Shift+O"),
                [sort] { sort->sortCurrentColumn(); });
    }
    addItem(menu, openTableText(), QStringLiteral("Ctrl+T"), openTable);
    addItem(menu, QStringLiteral("Keys"), QStringLiteral("F1"), keyList);
}

} // namespace lirko
