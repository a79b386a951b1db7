/*
 * Adds the label as a child of the panel, which then owns it, and disables the button with the
 * same tip. It belongs before the panel is shown, since Qt keeps a child added to a visible widget
 * hidden until it is shown itself.
 */
#include "components/controls/ReadOnlyMark.h"

#include <QLabel>
#include <QPushButton>

namespace lirko {

void markReadOnly(QWidget* panel, QPushButton* update) {
    auto* label = new QLabel(QStringLiteral("Read-only"), panel);
    label->setObjectName(QStringLiteral("LabelReadOnly"));
    label->setToolTip(QStringLiteral("Started read-only: no row of the database can change"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // The palette's own highlight reads on light and dark themes alike.
    label->setForegroundRole(QPalette::Highlight);
    label->setGeometry(560, 16, 90, 25);
    label->setAlignment(Qt::AlignCenter);
    update->setEnabled(false);
    update->setToolTip(label->toolTip());
}

} // namespace lirko
