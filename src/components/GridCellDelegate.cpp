#include "components/GridCellDelegate.h"

#include "components/DBGrid.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace lirko {

GridCellDelegate::GridCellDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    grid_.editorCreated(editor, index);
    return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    // A repaint of the row must not overwrite what the user is typing.
    if (line->isModified())
        return;
    const QString text = index.data(Qt::EditRole).toString();
    if (line->text() != text)
        line->setText(text);
}

void GridCellDelegate::setModelData(QWidget* /*editor*/, QAbstractItemModel* /*model*/,
                                    const QModelIndex& /*index*/) const {
    // The grid writes a changed cell into the field itself (DBGrid::commitData), so that a
    // failure is shown and handled by the grid, not inside the view's machinery.
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (grid_.gridKey(key) || grid_.dropInvalidChar(key))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace lirko
