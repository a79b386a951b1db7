#pragma once

class QCoreApplication;

namespace lirko {

// Takes SIGTERM, SIGINT and SIGHUP for the program from the first moment on, before there is an
// application: they are blocked in this thread and in every thread started after it, and read
// from a descriptor instead, so that no other library's handler (the database client installs
// some when it first attaches) can take one. Call it first thing, before any thread starts.
void catchTerminationSignals();

// Makes SIGTERM, SIGINT and SIGHUP end the program as closing the window does: every event
// loop ends, also that of a modal box that is open (the box goes away as if closed, unanswered),
// and the program's exit sequence runs: the destroy sequence saves the snapshot and the
// connection closes. A signal that came earlier (catchTerminationSignals) does so at the first
// event loop.
void quitOnTerminationSignals(QCoreApplication& application);

// A termination signal has arrived (also one no event loop has read yet): an event loop not yet
// started must not start, and a box not yet shown is not shown.
bool terminationRequested();

} // namespace lirko
