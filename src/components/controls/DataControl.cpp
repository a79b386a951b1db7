/*
 * Finds out whether a control for a given field has the focus or is ready in a window, by testing
 * plain widgets for the DataControl interface.
 */
#include "components/controls/DataControl.h"

#include <QApplication>
#include <QWidget>

namespace lirko {

bool focusShowsField(const Field& field) {
    // Walks up from the focused widget, so a cell editor inside a grid leads to the grid. The
    // nearest data control decides; those further out are not asked.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto* control = dynamic_cast<const DataControl*>(w))
            return control->showsField(field);
    }
    return false;
}

bool windowHasEditFor(const QWidget* window, const Field& field) {
    const auto widgets = window->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        const auto* control = dynamic_cast<const DataControl*>(w);
        if (control != nullptr && control->boundTo(field) && w->isVisible() && w->isEnabled())
            return true;
    }
    return false;
}

} // namespace lirko
