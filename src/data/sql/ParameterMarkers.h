#pragma once

#include <QString>
#include <QStringList>

namespace lirko {

// The parameter markers of a statement text (":name" outside quoted strings) in order, and the
// text the driver gets, where each marker stands as " ? ".
struct ParameterMarkers {
    QStringList names;
    QString driverText;
};

ParameterMarkers scanParameterMarkers(const QString& text);

} // namespace lirko
