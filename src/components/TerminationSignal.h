#pragma once

class QCoreApplication;

namespace lirko {

// Makes SIGTERM, SIGINT and SIGHUP end the event loop, so that the program ends as after the
// window was closed: the destroy sequence saves the snapshot and the connection closes. The
// database client installs handlers of its own for these signals that do not end the process,
// so call this after the connection has been opened; the later handler wins.
void quitOnTerminationSignals(QCoreApplication& application);

} // namespace lirko
