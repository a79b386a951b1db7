#pragma once

class QCoreApplication;

namespace lirko {

// Makes SIGTERM, SIGINT and SIGHUP end the program as closing the window does: every event
// loop ends, also that of a modal box that is open (the box goes away as if closed, unanswered),
// and the program's exit sequence runs: the destroy sequence saves the snapshot and the
// connection closes. The database client installs handlers of its own for these signals that do
// not end the process, so call this after the connection has been opened; the later handler wins.
void quitOnTerminationSignals(QCoreApplication& application);

// A termination signal has arrived: an event loop not yet started must not start.
bool terminationRequested();

} // namespace lirko
