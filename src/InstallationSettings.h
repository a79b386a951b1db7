#pragma once

#include <QString>

namespace lirko {

// The three connection values an installation may change. They live in the per-user INI file
// Lirko/Lirko.conf (keys Database, User_Name, Password, no group); an absent key keeps the
// window description's default.
struct InstallationSettings {
    QString database;
    QString userName;
    QString password;
    QString textEncoding = QStringLiteral("UTF-8"); // of texts in character set NONE

    static InstallationSettings load();
    // $XDG_CONFIG_HOME/Lirko/Lirko.conf, by default under ~/.config.
    static QString settingsFilePath();
};

} // namespace lirko
