#include "components/controls/WindowKeys.h"

#include "components/controls/DBGrid.h"
#include "components/controls/FindBar.h"
#include "components/controls/GridTitleSort.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>

namespace lirko {
namespace {

// The grid on a page: by its type, as the grid has no meta-object of its own for findChild.
DBGrid* gridOn(const QWidget* page) {
    for (QWidget* child : page->findChildren<QWidget*>()) {
        if (auto* grid = dynamic_cast<DBGrid*>(child))
            return grid;
    }
    return nullptr;
}

} // namespace

WindowKeys::WindowKeys(QWidget* window, QLineEdit* statement, QTabWidget* pages)
    : QObject(window), window_(window), statement_(statement), pages_(pages) {
    addShortcut(window, Qt::Key_F6, [this] { switchFocus(); });
    addShortcut(window, Qt::CTRL | Qt::Key_L, [this] { switchFocus(); });
    addShortcut(window, Qt::SHIFT | Qt::Key_F10, [this] { openFocusMenu(); });
    addShortcut(window, Qt::Key_F1, [this] {
        if (keyList_)
            keyList_();
    });
    // The find, filter and sort keys of a page with a grid are its own (its find bar's and its
    // sort's); a page without one brings the first page forward for them.
    for (int page = 1; page < pages->count(); ++page) {
        QWidget* widget = pages->widget(page);
        if (gridOn(widget) != nullptr)
            continue;
        addShortcut(widget, Qt::CTRL | Qt::Key_F, [this] {
            if (FindBar* bar = firstPageBar())
                bar->openFind();
        });
        addShortcut(widget, Qt::CTRL | Qt::SHIFT | Qt::Key_F, [this] {
            if (FindBar* bar = firstPageBar())
                bar->openFilter();
        });
        addShortcut(widget, Qt::CTRL | Qt::SHIFT | Qt::Key_O, [this] {
            pages_->setCurrentIndex(0);
            if (DBGrid* grid = gridInFront())
                if (GridTitleSort* sort = GridTitleSort::of(*grid))
                    sort->sortCurrentColumn();
        });
    }
    window->installEventFilter(this);
    // The Menu key before any control of the window sees it: an item view would take it as a
    // key that opens its cell editor.
    qApp->installEventFilter(this);
}

void WindowKeys::addShortcut(QWidget* parent, const QKeySequence& keys,
                             const std::function<void()>& action) {
    auto* shortcut = new QShortcut(keys, parent);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
}

FindBar* WindowKeys::firstPageBar() const {
    pages_->setCurrentIndex(0);
    const DBGrid* grid = gridOn(pages_->widget(0));
    return grid != nullptr ? FindBar::of(*grid) : nullptr;
}

DBGrid* WindowKeys::gridInFront() const {
    if (DBGrid* grid = gridOn(pages_->currentWidget()))
        return grid;
    return gridOn(pages_->widget(0));
}

void WindowKeys::switchFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus != statement_) {
        statement_->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    DBGrid* grid = gridInFront();
    if (grid == nullptr)
        return;
    if (!grid->isVisible())
        pages_->setCurrentIndex(0);
    grid->setFocus(Qt::ShortcutFocusReason);
}

void WindowKeys::openFocusMenu() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != window_)
        return;
    // At the current cell of a grid, at the text cursor of an edit, else in the middle.
    QPoint at = focus->rect().center();
    QWidget* target = focus;
    if (auto* grid = qobject_cast<QAbstractItemView*>(focus)) {
        const QRect cell = grid->visualRect(grid->currentIndex());
        if (cell.isValid())
            at = grid->viewport()->mapTo(grid, cell.center());
    } else if (const QVariant cursor = focus->inputMethodQuery(Qt::ImCursorRectangle);
               cursor.isValid() && cursor.toRect().isValid()) {
        at = cursor.toRect().bottomLeft();
    }
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

void WindowKeys::turnPage(int step) {
    const int count = pages_->count();
    if (count > 0)
        pages_->setCurrentIndex((pages_->currentIndex() + step + count) % count);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != window_)
            return false;
        openFocusMenu();
        return true;
    }
    // Other keys only when they reach the window itself: no control took them.
    if (watched != window_ || modifiers != Qt::ControlModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_PageUp:
        turnPage(-1);
        return true;
    case Qt::Key_PageDown:
        turnPage(1);
        return true;
    case Qt::Key_S:
        if (post_)
            post_();
        return true;
    default:
        return false;
    }
}

} // namespace lirko
