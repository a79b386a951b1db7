#pragma once

#include <exception>

namespace lirko {

// The run time's last word on an error that ended the start: the "Application Error" box and
// the same text on standard error.
void showLastChance(const std::exception& error);

} // namespace lirko
