#include "components/controls/GridCellDelegate.h"

#include "components/controls/DBGrid.h"
#include "components/controls/RawBytesLook.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <memory>

namespace lirko {

GridCellDelegate::GridCellDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = view->style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
    // The style's text margins on both sides.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    if (cell.fontMetrics.horizontalAdvance(cell.text) + 2 * margin > textRect.width()) {
        QToolTip::showText(event->globalPos(), cell.text, view->viewport(), option.rect);
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return false;
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    grid_.editorCreated(editor, index);
    // Bytes that did not decode keep their look in the editor until the text is changed.
    if (index.data(Qt::FontRole).isValid()) {
        auto style = std::make_shared<RawBytesStyle>();
        style->apply(*editor, true);
        editor->setToolTip(index.data(Qt::ToolTipRole).toString());
        connect(editor, &QLineEdit::textEdited, editor, [editor, style] {
            style->apply(*editor, false);
            editor->setToolTip(QString());
        });
    }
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

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    // A refused text stays in the editor, still changed; the grid shows why.
    if (!line->isModified() || !model->setData(index, line->text(), Qt::EditRole))
        return;
    // The cell shows what the field took (a number as the field writes it).
    line->setModified(false);
    const QString stored = index.data(Qt::EditRole).toString();
    if (line->text() != stored)
        line->setText(stored);
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (grid_.gridKey(key) || grid_.dropInvalidChar(key))
            return true;
        if (key->matches(QKeySequence::Paste) && grid_.refuseEditorPaste(QClipboard::Clipboard))
            return true;
        break;
    }
    case QEvent::FocusOut:
        // The grid decides whether losing the focus writes and closes the cell; the line edit
        // still hears of it.
        if (auto* line = qobject_cast<QLineEdit*>(object))
            grid_.cellEditorLeft(line, static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the system has one.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QApplication::clipboard()->supportsSelection() &&
            grid_.refuseEditorPaste(QClipboard::Selection))
            return true;
        break;
    case QEvent::ContextMenu:
        if (auto* line = qobject_cast<QLineEdit*>(object)) {
            showEditorMenu(*line, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridCellDelegate::showEditorMenu(QLineEdit& line, const QPoint& at) const {
    // The editor's own menu, whose Paste is checked as the key's is. Its items have no names:
    // Paste is the one that shows the paste key. The check runs once the menu and the click that
    // chose it are done with: its error box takes the focus, and an unchanged cell then closes
    // its editor, the menu's parent, which must not go while the menu still handles the click.
    const std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
    const QString pasteKey =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (!action->text().endsWith(pasteKey))
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(
            action, &QAction::triggered, &line,
            [this, editor = &line] {
                if (!grid_.refuseEditorPaste(QClipboard::Clipboard))
                    editor->paste();
            },
            Qt::QueuedConnection);
    }
    menu->exec(at);
}

} // namespace lirko
