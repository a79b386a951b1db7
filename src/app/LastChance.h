#pragma once

#include <QString>
#include <exception>

namespace lirko {

// The run time's last word on an error that ended the start: the "Application Error" box and
// the same text on standard error. A note (what the settings lack) stands on a line of its own
// after the error's message.
void showLastChance(const std::exception& error, const QString& note = QString());

} // namespace lirko
