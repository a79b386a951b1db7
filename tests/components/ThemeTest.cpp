// The themes: every look the grid gives a cell (tinted changes, NULL, raw bytes) stays readable
// on the light palettes and on the dark one.
#include "components/application/Theme.h"

#include "components/controls/DataSetModel.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/TextValue.h"

#include <QApplication>
#include <QPalette>
#include <QScopeGuard>
#include <cmath>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// WCAG's contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    // Each channel is first taken from its gamma-coded 0 to 1 value back to linear light, then
    // weighted. The three weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The 0.05 keeps the divisor above zero and sets the scale: white on black is 1.05 / 0.05 =
    // 21. Dividing the larger by the smaller makes the order of the two colours irrelevant.
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// Four rows that all have ID 1; NIMI holds in turn a text, NULL, raw bytes and a text. The cell
// table in the test relies on this order.
DataPacket rows() {
    DataPacket packet;
    packet.fields = {FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, false, false},
                     FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 20, 0, 0, false, false}};
    std::string raw;
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so this value has no reading as ordinary
    // text.
    appendRawText("\xff\xfe", raw);
    for (const Value& name :
         {Value{std::string("a")}, Value{}, Value{raw}, Value{std::string("d")}}) {
        RecordWriter writer(2);
        writer.setValue(0, std::int64_t{1});
        writer.setValue(1, name);
        packet.rows.push_back(Row{writer.finish(), nullptr});
    }
    return packet;
}

TEST(ThemeTest, EveryCellLookIsReadableInEveryTheme) {
    // The theme belongs to the whole application, so it is put back however the test ends;
    // otherwise the tests after it would run with the dark palette.
    const auto systemAgain = qScopeGuard([] { applyTheme(Theme::System); });
    ClientDataSet set(QStringLiteral("Set"));
    set.openPacket(rows());
    // Row 1 changed in NIMI, row 3 a new one, row 4 pending; row 2 holds NULL, row 3 raw bytes.
    set.setRecNo(1);
    set.edit();
    set.field(1).setText(QStringLiteral("muutettu"));
    set.post();
    // NIMI is left unset in the new row, which gives the table its cell for a new row's NULL.
    set.append();
    set.field(0).setText(QStringLiteral("5"));
    set.post();
    // Record numbers count from 1 and model rows from 0, so record 4 is row 3 in the table below.
    set.setRecNo(4);
    set.edit();
    // There is no post here: the edit must still be open while the model is asked for colours, or
    // there would be no pending row.
    set.field(0).setText(QStringLiteral("9"));
    DataSource source(QStringLiteral("Source"));
    source.setDataSet(&set);
    DataSetModel model;
    model.setDataSource(&source);
    const struct {
        const char* name;
        int row;
        int column;
    } cells[] = {
        {"a changed row", 0, 0},    {"its changed cell", 0, 1}, {"NULL", 1, 1},
        {"raw bytes", 2, 1},        {"the pending row", 3, 0},  {"a new row", 4, 0},
        {"a new row's NULL", 4, 1},
    };
    for (const Theme theme : {Theme::System, Theme::Light, Theme::Dark}) {
        SCOPED_TRACE(themeName(theme).toStdString());
        applyTheme(theme);
        EXPECT_EQ(currentTheme(), theme);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(isDarkPalette(palette), theme == Theme::Dark);
        for (const auto& cell : cells) {
            SCOPED_TRACE(cell.name);
            const QModelIndex index = model.index(cell.row, cell.column);
            // An invalid variant means that the model leaves the colour to the palette, so the
            // palette's own Base or Text stands in for it below.
            const QVariant background = model.data(index, Qt::BackgroundRole);
            const QVariant foreground = model.data(index, Qt::ForegroundRole);
            const QColor back =
                background.isValid() ? background.value<QColor>() : palette.color(QPalette::Base);
            const QColor text =
                foreground.isValid() ? foreground.value<QColor>() : palette.color(QPalette::Text);
            EXPECT_GE(contrast(back, text), 4.5)
                << back.name().toStdString() << " / " << text.name().toStdString();
            // The look still tells the cell apart from a plain one.
            if (cell.row != 2) {
                // A ratio of 1 would mean the same luminance as a plain cell. Row 2, the raw
                // bytes, is exempt and needs only to be readable.
                EXPECT_GE(contrast(back, palette.color(QPalette::Base)), 1.05);
            }
        }
        // The palette's own texts: windows, fields, buttons and tooltips; a selection as the
        // toolkit's own light palette has it (3.7), no less.
        const struct {
            QPalette::ColorRole ground;
            QPalette::ColorRole text;
            // The least ratio accepted for the pair; 4.5 is WCAG's AA level for text of normal
            // size.
            double least;
        } pairs[] = {{QPalette::Window, QPalette::WindowText, 4.5},
                     {QPalette::Base, QPalette::Text, 4.5},
                     {QPalette::Button, QPalette::ButtonText, 4.5},
                     {QPalette::ToolTipBase, QPalette::ToolTipText, 4.5},
                     {QPalette::Highlight, QPalette::HighlightedText, 3.5}};
        for (const auto& pair : pairs)
            EXPECT_GE(contrast(palette.color(pair.ground), palette.color(pair.text)), pair.least)
                << pair.ground;
    }
    // Ends the edit that was left open for the pending row.
    set.cancel();
}

TEST(ThemeTest, NamesReadBack) {
    for (const Theme theme : {Theme::System, Theme::Light, Theme::Dark})
        EXPECT_EQ(themeFromName(themeName(theme)), theme);
    // Blanks around a name are ignored. An unknown name gives no theme at all, not a default one,
    // so the caller has to choose.
    EXPECT_EQ(themeFromName(QStringLiteral(" Dark ")), Theme::Dark);
    EXPECT_EQ(themeFromName(QStringLiteral("blue")), std::nullopt);
}

} // namespace
} // namespace lirko
