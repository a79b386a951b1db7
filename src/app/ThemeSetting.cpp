/*
 * Keeps the chosen theme in a small settings file of its own, read and written in the plain
 * key=value format.
 */
#include "app/ThemeSetting.h"

#include "app/InstallationSettings.h"
#include "app/PlainSettingsFormat.h"

#include <QFileInfo>
#include <QSettings>

namespace lirko {

QString lookSettingsFilePath() {
    return QFileInfo(InstallationSettings::settingsFilePath()).absolutePath() +
           QStringLiteral("/Look.conf");
}

Theme loadThemeSetting(const QString& filePath) {
    const QSettings settings(filePath, plainSettingsFormat());
    return themeFromName(settings.value(QStringLiteral("Theme")).toString())
        .value_or(Theme::System);
}

bool saveThemeSetting(Theme theme, const QString& filePath) {
    QSettings settings(filePath, plainSettingsFormat());
    settings.setValue(QStringLiteral("Theme"), themeName(theme));
    // setValue changes only what the object holds in memory; sync writes the file now, so that
    // status can report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace lirko
