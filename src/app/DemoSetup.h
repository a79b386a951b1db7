#pragma once

#include "app/InstallationSettings.h"

#include <QString>
#include <QStringList>

namespace lirko {

// "lirko --demo": a small demo database and settings of its own, in a folder of their own.
namespace demo {

// $XDG_DATA_HOME/Lirko/demo, by default ~/.local/share/Lirko/demo.
QString folderPath();

// Creates what is missing in the folder (the folder itself, the database lirko-demo.fdb with the
// table LIR, the settings file Lirko.conf naming that database, readable by the user only, and
// with a new database its first snapshot lir.xml), makes the folder the working
// directory and returns the demo's settings. Raises the error of the step that failed.
InstallationSettings start();

// The statements that make the table LIR, in order (scripts/demo-lir.sql).
QStringList tableStatements();

// Creates the database file with the table LIR through the driver, as a dialect-1 database with
// no character set; a file that exists already is an error. Nothing is left behind on failure.
void createDatabase(const QString& path, const InstallationSettings& settings);

// Writes the snapshot file of "select * from lir" on the database, as the window's exit would
// after a start that changed nothing.
void writeFirstSnapshot(const QString& databasePath, const InstallationSettings& settings,
                        const QString& snapshotPath);

} // namespace demo
} // namespace lirko
