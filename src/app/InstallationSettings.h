#pragma once

#include "data/sql/ProgramConnection.h"

#include <QString>
#include <optional>

namespace lirko {

// The connection values an installation may change (ConnectionSettings: the database, the user
// name and password, TextEncoding, SQLDialect, RoleName, ServerCharSet, WireCrypt). They live in
// the per-user settings file Lirko/Lirko.conf, lines of "key=value" taken as written
// (PlainSettingsFormat.h); an absent key keeps the program's default (InstallationSettings.cpp).
struct InstallationSettings : ConnectionSettings {
    // The settings file these came from, and whether it left Database to the built-in default
    // (a path on another system, which no start here can open).
    QString filePath = QString();
    bool databaseByDefault = false;
    // The read-only mode (key ReadOnly, "true" or "1"; also --read-only): the connection only
    // reads, and no control changes a row of the database's.
    bool readOnly = false;

    static InstallationSettings load();
    // The same keys from another settings file (the demo's).
    static InstallationSettings load(const QString& filePath);
    // $XDG_CONFIG_HOME/Lirko/Lirko.conf, by default under ~/.config.
    static QString settingsFilePath();
};

// For a start that failed to connect: what the settings file lacks, naming the file, when it
// names no usable Database; empty otherwise.
QString databaseSettingNote(const InstallationSettings& settings);

} // namespace lirko
