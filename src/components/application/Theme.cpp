/*
 * Switches the running application's style and palette, and adapts colours made for a light
 * background to the palette in force. Two function-local statics hold the state: the look found at
 * the first applyTheme and the theme applied last. The menu reads that theme to check its entry
 * but only hands a choice to the callback, so nothing changes until the callback calls applyTheme.
 * The colour helpers look at the application's palette, not at the stored theme, so they also fit
 * a system look that is dark.
 */
#include "components/application/Theme.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace lirko {
namespace {

// What the toolkit started with, kept at the first change so that "System" can go back to it.
struct SystemLook {
    QString styleName;
    QPalette palette;
};

std::optional<SystemLook>& systemLook() {
    static std::optional<SystemLook> look;
    return look;
}

Theme& themeNow() {
    static Theme theme = Theme::System;
    return theme;
}

QPalette darkPalette() {
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 32);
    const QColor text(230, 230, 230);
    const QColor disabled(128, 128, 128);
    const QColor highlight(64, 128, 208);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 96, 96));
    palette.setColor(QPalette::Light, QColor(70, 70, 74));
    palette.setColor(QPalette::Midlight, QColor(58, 58, 62));
    palette.setColor(QPalette::Mid, QColor(38, 38, 40));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(110, 170, 255));
    palette.setColor(QPalette::LinkVisited, QColor(180, 140, 255));
    // The setColor calls without a group fill every colour group, so the Disabled shades must come
    // after them or they would be overwritten.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    return palette;
}

} // namespace

QString themeName(Theme theme) {
    switch (theme) {
    case Theme::Light:
        return QStringLiteral("light");
    case Theme::Dark:
        return QStringLiteral("dark");
    case Theme::System:
        break;
    }
    return QStringLiteral("system");
}

std::optional<Theme> themeFromName(const QString& name) {
    // Compares with what themeName returns, so the two directions cannot drift apart. An unknown
    // or empty name gives nullopt, not System, and the caller picks the default.
    for (const Theme theme : {Theme::System, Theme::Light, Theme::Dark})
        if (name.trimmed().compare(themeName(theme), Qt::CaseInsensitive) == 0)
            return theme;
    return std::nullopt;
}

void applyTheme(Theme theme) {
    // Recorded on the first call only: later, style() and palette() return what this function has
    // set, and the starting look would be lost.
    if (!systemLook())
        systemLook() = SystemLook{QApplication::style()->name(), QApplication::palette()};
    themeNow() = theme;
    if (theme == Theme::System) {
        QApplication::setStyle(QStyleFactory::create(systemLook()->styleName));
        QApplication::setPalette(systemLook()->palette);
        return;
    }
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // The palette is set after the style, so that it has the last word over what the new style
    // brings.
    const QPalette palette = theme == Theme::Dark ? darkPalette() : fusion->standardPalette();
    QApplication::setStyle(fusion);
    QApplication::setPalette(palette);
}

Theme currentTheme() {
    return themeNow();
}

bool isDarkPalette(const QPalette& palette) {
    // Lightness runs from 0 to 255, split in the middle: darkPalette's base (30, 30, 32) has 31
    // and counts as dark, white has 255.
    return palette.color(QPalette::Active, QPalette::Base).lightness() < 128;
}

QColor tintOnBase(const QColor& tint) {
    const QPalette palette = QApplication::palette();
    if (!isDarkPalette(palette))
        return tint;
    // A fifth of the tint on the base keeps its hue and leaves the light text readable.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // One part tint to four parts base, in whole numbers: 255 on a base of 30 gives (255 + 120) /
    // 5 = 75.
    const auto mix = [](int a, int b) { return (a + 4 * b) / 5; };
    return QColor(mix(tint.red(), base.red()), mix(tint.green(), base.green()),
                  mix(tint.blue(), base.blue()));
}

QColor textOnBase(const QColor& colour) {
    if (!isDarkPalette(QApplication::palette()))
        return colour;
    QColor light = colour.toHsl();
    // Hue and saturation stay and only the lightness is raised, to 190 at least: black becomes a
    // light grey, and a colour already at 220 keeps its lightness.
    light.setHsl(light.hslHue(), light.hslSaturation(), std::max(light.lightness(), 190));
    return light.toRgb();
}

QMenu* createThemeMenu(QWidget* parent, const std::function<void(Theme)>& chosen) {
    auto* menu = new QMenu(QStringLiteral("Theme"), parent);
    auto* group = new QActionGroup(menu);
    const struct {
        Theme theme;
        const char* text;
    } items[] = {{Theme::System, "&System"}, {Theme::Light, "&Light"}, {Theme::Dark, "&Dark"}};
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setCheckable(true);
        // Read once, while the menu is built: a menu kept across a theme change would go on
        // showing the old mark. addThemeCommand builds a new one for each opening.
        action->setChecked(item.theme == currentTheme());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, menu,
                         [chosen, theme = item.theme] { chosen(theme); });
    }
    return menu;
}

void addThemeCommand(QWidget* window, QWidget* area, std::function<void(Theme)> chosen) {
    const auto popUp = [window, chosen](const QPoint& at) {
        QMenu* menu = createThemeMenu(window, chosen);
        // popup returns at once, so the menu must outlive this call. Without the attribute, each
        // opening would leave one more menu behind as a child of the window.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    };
    auto* action = new QAction(QStringLiteral("Theme..."), window);
    action->setObjectName(QStringLiteral("ActionTheme"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [popUp] { popUp(QCursor::pos()); });
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the area's own coordinates, while popup wants global ones.
    QObject::connect(area, &QWidget::customContextMenuRequested, window,
                     [area, popUp](const QPoint& at) { popUp(area->mapToGlobal(at)); });
}

} // namespace lirko
