#pragma once

#include <QString>

class QRect;
class QWidget;

namespace lirko {

class ClientDataSet;
class Field;

// Why the user cannot change the rows of a dataset, or a field of them: the rows can be written
// nowhere, or the field belongs to no column the rows are written to. Empty when they can, or
// when there is no reason to tell (a closed dataset, an apply at work).
QString editRefusal(const ClientDataSet& dataSet);
QString editRefusal(const Field& field);

// Tells the reason beside `area` of `widget` (its own coordinates), once per attempt, without a
// box to close.
void showEditRefusal(QWidget* widget, const QRect& area, const QString& reason);

} // namespace lirko
