#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QPalette;
class QWidget;

namespace lirko {

// The look of the whole program: the system's (the style and palette the toolkit started with),
// light, or dark (the toolkit's Fusion style with a light or a dark palette).
enum class Theme { System, Light, Dark };

QString themeName(Theme theme);                          // "system", "light", "dark"
std::optional<Theme> themeFromName(const QString& name); // case ignored, blanks around too

// Sets the application's style and palette; every window follows at once.
void applyTheme(Theme theme);
Theme currentTheme();

// A palette whose base (the colour behind texts) is dark.
bool isDarkPalette(const QPalette& palette);
// A tint made for a light base (a changed row's, NULL's), as it reads on the application's
// base: unchanged on a light one; on a dark one mixed into the base, so that the palette's own
// light text stays readable on it.
QColor tintOnBase(const QColor& tint);
// A text colour made for a light base (the raw bytes' purple), as it reads on the application's
// base: on a dark one, as light as it needs to be to stand out from it.
QColor textOnBase(const QColor& colour);

// "System", "Light" and "Dark", the current one checked; a choice runs `chosen` with it.
QMenu* createThemeMenu(QWidget* parent, const std::function<void(Theme)>& chosen);
// The theme command of a window: Ctrl+Shift+L, or the context menu of `area`, opens that menu.
void addThemeCommand(QWidget* window, QWidget* area, std::function<void(Theme)> chosen);

} // namespace lirko
