/*
 * Finds the reason a user cannot edit rows or a field and shows it as a tooltip.
 */
#include "components/controls/EditRefusal.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"

#include <QRect>
#include <QToolTip>
#include <QWidget>

namespace lirko {

QString editRefusal(const ClientDataSet& dataSet) {
    return dataSet.active() ? dataSet.readOnlyReason() : QString();
}

QString editRefusal(const Field& field) {
    const QString rows = editRefusal(field.dataSet());
    if (!rows.isEmpty() || !field.readOnly())
        return rows;
    // Reached only when the dataset gives no reason itself, so a reason for all rows wins over the
    // field's own.
    return field.def().readOnlyReason;
}

void showEditRefusal(QWidget* widget, const QRect& area, const QString& reason) {
    if (widget == nullptr || reason.isEmpty())
        return;
    // A non-empty area makes Qt hide the tip once the cursor leaves it.
    QToolTip::showText(widget->mapToGlobal(area.bottomLeft()), reason, widget, area);
}

} // namespace lirko
