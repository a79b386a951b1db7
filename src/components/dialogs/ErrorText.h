#pragma once

#include <QString>

namespace lirko {

// The error box's text: the message with "." appended when it is not empty and its last
// character's code is above that of ".".
QString errorBoxText(const QString& message);

// The last-chance box's text: "Exception %s in module %s at %p." then a line break, the message,
// a "." unless the message is empty or ends in one, and a final line break.
QString lastChanceText(const QString& className, const QString& moduleName, quintptr address,
                       const QString& message);

} // namespace lirko
