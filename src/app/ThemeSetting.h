#pragma once

#include "components/application/Theme.h"

#include <QString>

namespace lirko {

QString lookSettingsFilePath();

// The theme chosen last, remembered in the key Theme ("system", "light" or "dark") of its own
// file beside the installation settings, Lirko/Look.conf: choosing a theme never rewrites the
// file that holds the connection's values. A missing file or another value is the system's.
Theme loadThemeSetting(const QString& filePath = lookSettingsFilePath());
// Replaces the file's Theme; false when the file cannot be written (the theme still applies).
bool saveThemeSetting(Theme theme, const QString& filePath = lookSettingsFilePath());

} // namespace lirko
