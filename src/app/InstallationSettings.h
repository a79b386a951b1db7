#pragma once

#include "data/sql/ProgramConnection.h"

#include <QString>
#include <optional>

namespace lirko {

// The connection values an installation may change. They live in the per-user settings file
// Lirko/Lirko.conf, lines of "key=value" taken as written (PlainSettingsFormat.h); an absent key
// keeps the program's default (InstallationSettings.cpp).
struct InstallationSettings {
    QString database;
    QString userName;
    QString password;
    // The encoding of text values in a database without a character set of its own.
    QString textEncoding = QStringLiteral("UTF-8");
    // The SQL dialect the connection uses, as written; none when the file does not name it, and
    // the connection then takes the database's own dialect.
    std::optional<QString> sqlDialect = std::nullopt;
    // The SQL role (none named: the connection's built-in "RoleName"), the connection's
    // character set (empty: the database's own) and whether the wire to a server must be
    // encrypted (WireCrypt "Required"; empty: as the client library is configured).
    std::optional<QString> roleName = std::nullopt;
    QString characterSet = QString();
    QString wireCrypt = QString();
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

// What the connection takes of them.
ConnectionSettings connectionSettingsOf(const InstallationSettings& settings);

// For a start that failed to connect: what the settings file lacks, naming the file, when it
// names no usable Database; empty otherwise.
QString databaseSettingNote(const InstallationSettings& settings);

} // namespace lirko
