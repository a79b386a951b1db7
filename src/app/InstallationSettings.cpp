#include "app/InstallationSettings.h"

#include "app/PlainSettingsFormat.h"

#include <QSettings>
#include <QStandardPaths>

namespace lirko {
namespace {

struct Key {
    const char16_t* name;
    QString InstallationSettings::*member;
    const char16_t* defaultValue;
};

// Every key with its default; the default password is the installation's, kept here only as
// the setting's default.
constexpr Key kKeys[] = {
    {u"Database", &InstallationSettings::database,
     u"d:\\qvo\\www\\materiaali\\esimerkit\\lirko\\lirkodb.gdb"},
    {u"User_Name", &InstallationSettings::userName, u"sysdba"},
    {u"Password", &InstallationSettings::password, u"quibdolen"},
    {u"TextEncoding", &InstallationSettings::textEncoding, u"UTF-8"},
};

} // namespace

QString InstallationSettings::settingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lirko/Lirko.conf");
}

InstallationSettings InstallationSettings::load() {
    return load(settingsFilePath());
}

InstallationSettings InstallationSettings::load(const QString& filePath) {
    const QSettings settings(filePath, plainSettingsFormat());
    InstallationSettings result;
    result.filePath = filePath;
    result.databaseByDefault = !settings.contains(QStringLiteral("Database"));
    for (const Key& key : kKeys) {
        const QString name = QString::fromUtf16(key.name);
        result.*key.member = settings.value(name, QString::fromUtf16(key.defaultValue)).toString();
    }
    // No default: only a dialect the file names replaces the database's own.
    if (settings.contains(QStringLiteral("SQLDialect")))
        result.sqlDialect = settings.value(QStringLiteral("SQLDialect")).toString();
    if (settings.contains(QStringLiteral("RoleName")))
        result.roleName = settings.value(QStringLiteral("RoleName")).toString();
    result.characterSet = settings.value(QStringLiteral("ServerCharSet")).toString();
    result.wireCrypt = settings.value(QStringLiteral("WireCrypt")).toString();
    const QString readOnly = settings.value(QStringLiteral("ReadOnly")).toString().trimmed();
    result.readOnly = readOnly.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
                      readOnly == QStringLiteral("1");
    return result;
}

QString databaseSettingNote(const InstallationSettings& settings) {
    if (settings.filePath.isEmpty())
        return {};
    if (settings.databaseByDefault)
        return QStringLiteral("The settings file %1 names no Database, so the built-in default "
                              "was tried; set Database= to the database to open.")
            .arg(settings.filePath);
    if (settings.database.trimmed().isEmpty())
        return QStringLiteral("The settings file %1 has an empty Database; set it to the "
                              "database to open.")
            .arg(settings.filePath);
    return {};
}

} // namespace lirko
