#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace lirko {

class DBGrid;

// The grid's cell editor: a line edit whose keys for moving and ending the edit go to the grid,
// and whose text reaches the field only when the grid writes it.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(DBGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void showEditorMenu(QLineEdit& line, const QPoint& at) const;

    DBGrid& grid_;
};

} // namespace lirko
