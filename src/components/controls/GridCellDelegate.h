#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace lirko {

class DBGrid;

// The grid's cell editor: a line edit whose keys for moving and ending the edit go to the grid.
// Its text reaches the field through the model's setData when the grid commits it (a key that
// moves or ends the edit, leaving the grid), never on its own.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(DBGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // A cell whose text the column cuts shows it whole as its tip; a cell with a tip of its own
    // (NULL, bytes, a memo's text) shows that.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void showEditorMenu(QLineEdit& line, const QPoint& at) const;

    DBGrid& grid_;
};

} // namespace lirko
