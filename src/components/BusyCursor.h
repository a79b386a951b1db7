#pragma once

namespace lirko {

// Shows the busy mouse pointer while busy; calls nest.
void setBusyCursor(bool busy);

} // namespace lirko
