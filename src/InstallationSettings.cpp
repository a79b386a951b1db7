/*
 * Reads the installation's connection values and text encoding from the per-user INI file, each
 * with a default of its own.
 */
#include "InstallationSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace lirko {

QString InstallationSettings::settingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lirko/Lirko.conf");
}

InstallationSettings InstallationSettings::load() {
    // A missing file is no error: every key then gives its default. A key present with an empty
    // value gives the empty string, not the default. In the file a backslash is an escape
    // character, so a Windows path needs each one doubled.
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    InstallationSettings result;
    result.database =
        settings
            .value(QStringLiteral("Database"),
                   QStringLiteral("d:\\qvo\\www\\materiaali\\esimerkit\\lirko\\lirkodb.gdb"))
            .toString();
    result.userName =
        settings.value(QStringLiteral("User_Name"), QStringLiteral("sysdba")).toString();
    // The default password is the installation's, kept here only as the setting's default.
    result.password =
        settings.value(QStringLiteral("Password"), QStringLiteral("quibdolen")).toString();
    result.textEncoding =
        settings.value(QStringLiteral("TextEncoding"), QStringLiteral("UTF-8")).toString();
    return result;
}

} // namespace lirko
