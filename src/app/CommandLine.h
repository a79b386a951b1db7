#pragma once

#include "app/InstallationSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lirko {

// What the command line asks for: lirko [--user NAME] [--demo] [--read-only] [DATABASE [TABLE]].
struct CommandLine {
    enum class Action {
        Run,     // start the window
        Help,    // print `text` to standard output, exit code 0
        Version, // print `text` to standard output, exit code 0
        Misuse,  // print `text` (the fault and the usage) to standard error, exit code 2
    };
    Action action = Action::Run;
    QString text;
    bool demo = false;
    bool readOnly = false;
    std::optional<QString> user;
    QString database; // empty: the settings file's
    QString table;    // empty: the default query

    // Anything beyond --demo: a database, a table or a user. Without it the start is the one
    // without arguments, and nothing is taken from the environment.
    bool namesConnection() const { return user.has_value() || !database.isEmpty(); }
};

// Reads the arguments after the program's name. Options of the Qt toolkit (-platform NAME,
// -style NAME, ...) are let through for the application object, which takes them itself.
CommandLine parseCommandLine(const QStringList& arguments);

// The settings a start uses: the command line's read-only mode, database and user first, then (when
// the command line names a connection) the environment's ISC_USER and ISC_PASSWORD, as Firebird's
// own tools take them, then the settings file's values and their defaults. `environment` answers a
// variable's value, or nothing when it is not set.
InstallationSettings
settingsForStart(InstallationSettings fromFile, const CommandLine& commandLine,
                 const std::function<std::optional<QString>(const char*)>& environment);

// The process's own environment for settingsForStart.
std::optional<QString> processEnvironment(const char* name);

} // namespace lirko
