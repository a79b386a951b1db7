// The window's wiring of its own keys and of the grids' menu items for the window's tools.
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/controls/DBGrid.h"
#include "components/controls/GridToolsMenu.h"
#include "components/controls/WindowKeys.h"
#include "components/dialogs/KeyListDialog.h"
#include "data/dataset/ClientDataSet.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>

namespace lirko {

void TFormLirko::buildWindowKeys() {
    auto* keys = new WindowKeys(this, EditHakuehto, PageControl1);
    // Outside a grid the controls that edit rows are those of the cache.
    keys->setPostHandler([this] { runHandled([this] { ClientDataSetLir->checkBrowseMode(); }); });
    keys->setKeyListHandler([this] { showKeyList(this); });
    for (DBGrid* grid : {DBGrid1, DBGrid2}) {
        const std::function<void()> openTable =
            grid == DBGrid1 ? std::function<void()>([this] { tableChooserAction_->trigger(); })
                            : std::function<void()>();
        grid->addMenuExtension([this, grid, openTable](QMenu& menu) {
            addGridToolItems(menu, *grid, openTable, [this] { showKeyList(this); });
        });
    }
}

} // namespace lirko
