#pragma once

#include "data/driver/Driver.h"

#include <QString>

namespace lirko {

// The fixed text of a status the driver layer itself defines; empty for any other status.
QString fixedStatusText(DbxStatus status);

// The message for a failed call: the fixed text, the no-mapping text for 21..254, otherwise the
// failed object's own message. previous is the last message of the same connection or query,
// used when the driver cannot give one; empty when there was none.
QString driverErrorMessage(DbxStatus status, DriverErrorSource* source, const QString& previous);

} // namespace lirko
