#pragma once

namespace lirko {

// Shows the busy mouse pointer while busy; calls nest. GUI thread only: a call from another
// thread asserts in debug builds and does nothing.
void setBusyCursor(bool busy);

} // namespace lirko
