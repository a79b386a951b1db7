// The theme remembered in its own file, beside the installation settings.
#include "app/ThemeSetting.h"

#include "app/InstallationSettings.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so a failed comparison tells
// a missing file from an empty one.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ThemeSetting, TheChoiceIsRememberedInItsOwnFile) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder Lirko does not exist yet, so the first save has to create it.
    const QString path = dir.filePath(QStringLiteral("Lirko/Look.conf"));
    EXPECT_EQ(loadThemeSetting(path), Theme::System); // no file
    // System comes last, written over Light: the default is stored by name like the others, not by
    // dropping the entry.
    for (const Theme theme : {Theme::Dark, Theme::Light, Theme::System}) {
        SCOPED_TRACE(themeName(theme).toStdString());
        ASSERT_TRUE(saveThemeSetting(theme, path));
        EXPECT_EQ(loadThemeSetting(path), theme);
        EXPECT_EQ(contentOf(path), "[General]\nTheme=" + themeName(theme).toUtf8() + "\n");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An unknown name reads as System, the same as no file.
    file.write("Theme=purple\n");
    file.close();
    EXPECT_EQ(loadThemeSetting(path), Theme::System);
}

TEST(ThemeSetting, TheFileSitsBesideTheSettingsAndLeavesThemAlone) {
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // qgetenv gives empty bytes both for an unset variable and for an empty one, so the difference
    // is noted separately for the restore.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([wasSet, previous] {
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(lookSettingsFilePath(), home.filePath(QStringLiteral("Lirko/Look.conf")));
    EXPECT_EQ(InstallationSettings::settingsFilePath(),
              home.filePath(QStringLiteral("Lirko/Lirko.conf")));
    ASSERT_TRUE(saveThemeSetting(Theme::Dark));
    // Saving the theme must not create the settings file as a side effect.
    EXPECT_FALSE(QFile::exists(InstallationSettings::settingsFilePath()));
    EXPECT_EQ(loadThemeSetting(), Theme::Dark);
}

} // namespace
} // namespace lirko
