#include "ui/ToolbarLook.h"
#include "ToolbarFixture.h"
#include "UiSnapshot.h"
#include "ui/FloatingToolbar.h"
#include "ui/MiniToolbarPill.h"
#include "ui/SizeBar.h"
#include "ui/TooltipBubble.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QStyle>

#include <memory>

namespace {

constexpr std::array kLooks{ToolbarLookName::dark, ToolbarLookName::light};

const char* idOf(ToolbarLookName look)
{
    return ToolbarLook::factsOf(look).id;
}

// Contrast of `ink` laid over the opaque `plate`, against that plate.
double standsOut(const QColor& ink, const QColor& plate)
{
    return ToolbarLook::contrast(ToolbarLook::over(ink, plate), plate);
}

// The colour that differs most from `plate` inside `area` of `image`, as a contrast ratio.
double strongestContrast(const QImage& image, const QRect& area, const QColor& plate)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ToolbarLook::contrast(QColor(image.pixel(x, y)), plate));
    return best;
}

class ToolbarLookTest : public ToolbarFixture {
protected:
    static QImage render(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

} // namespace

// Every opacity a label or icon is drawn at, in both looks, reads at 4.5:1 or better on its plate.
TEST_F(ToolbarLookTest, LabelsAndIconsReadOnThePlateOfBothLooks)
{
    // Rest, hover and full: captions, tool symbols, the mode label, minimise, close, export.
    const std::array opacities{0.0, 0.35, 0.4, 0.55, 0.7, 0.75, 0.85, 0.9, 0.92, 1.0};
    for (ToolbarLookName name : kLooks) {
        look.setName(name);
        const QColor plate = look.plate();
        for (double opacity : opacities)
            EXPECT_GE(standsOut(look.label(opacity), plate), ToolbarLook::kMinContrast)
                << idOf(name) << " label at " << opacity;
        EXPECT_GE(ToolbarLook::contrast(look.alert(), plate), ToolbarLook::kMinContrast) << idOf(name) << " clear all";
        for (QRgb stop : look.facts().accentInk)
            EXPECT_GE(ToolbarLook::contrast(QColor(stop), plate), ToolbarLook::kMinContrast)
                << idOf(name) << " accent " << QColor(stop).name().toStdString();
        const QColor bubble = ToolbarLook::over(look.ink(0.04), look.bubble());
        EXPECT_GE(standsOut(look.label(0.92), bubble), ToolbarLook::kMinContrast) << idOf(name) << " tooltip";
        // A label asked for at full strength stays at full strength.
        EXPECT_EQ(look.label(1), QColor(look.facts().ink));
    }
    EXPECT_LT(ToolbarLook::minimumLabelOpacity(ToolbarLookName::dark), 0.6);
    EXPECT_LT(ToolbarLook::minimumLabelOpacity(ToolbarLookName::light), 0.8);
}

// The painted toolbar: its plate takes the look's colour, and its "DRAW" caption stands out of it.
TEST_F(ToolbarLookTest, TheToolbarPaintsItsPlateAndCaptionsInTheLook)
{
    FloatingToolbar toolbar(windows, state, mode, look, tooltips);
    // Shown, so that the column paints its controls too.
    toolbar.show();
    std::array<QColor, 2> plates;
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        look.setName(kLooks[i]);
        const QImage image = render(toolbar);
        image.save(snapshotPath(QStringLiteral("toolbar-look-%1.png").arg(QLatin1String(idOf(kLooks[i])))));
        const QColor plate = look.plate();
        // Between the grip row and the mode button, left of the minimise button: only glass.
        plates[i] = QColor(image.pixel(8, 31));
        EXPECT_LE(std::abs(plates[i].red() - plate.red()) + std::abs(plates[i].blue() - plate.blue()), 4)
            << idOf(kLooks[i]) << " plate " << plates[i].name().toStdString();
        // The caption of the first section lies on the first divider's far side, at the left.
        const QRect caption(10, 88, 30, 12);
        EXPECT_GE(strongestContrast(image, caption, plate), ToolbarLook::kMinContrast) << idOf(kLooks[i]);
        EXPECT_EQ(toolbar.findChild<QMenu*>()->styleSheet(), look.menuStyleSheet());
    }
    EXPECT_GT(plates[1].lightness() - plates[0].lightness(), 150);
}

// The size bar, the pill and the tooltip change their plates with the look too.
TEST_F(ToolbarLookTest, SizeBarPillAndTooltipFollowTheLook)
{
    SizeBar sizeBar(state, look);
    MiniToolbarPill pill(state, mode, look, [] {});
    TooltipBubble bubble(QStringLiteral("Redo"), QStringLiteral("⌘⇧Z"), look);
    bubble.appear();
    for (QWidget* widget : std::initializer_list<QWidget*>{&sizeBar, &pill, &bubble})
        widget->show();
    struct Probe {
        const char* name;
        QWidget* widget;
        QPoint glass;
    };
    const std::array probes{Probe{"size bar", &sizeBar, QPoint(6, 60)}, Probe{"pill", &pill, QPoint(30, 4)},
        Probe{"tooltip", &bubble, QPoint(4, 14)}};
    for (const Probe& probe : probes) {
        look.setName(ToolbarLookName::dark);
        const int dark = QColor(render(*probe.widget).pixel(probe.glass)).lightness();
        look.setName(ToolbarLookName::light);
        const QImage light = render(*probe.widget);
        light.save(
            snapshotPath(QStringLiteral("look-light-%1.png").arg(QString::fromLatin1(probe.name).replace(' ', '-'))));
        EXPECT_LT(dark, 60) << probe.name;
        EXPECT_GT(QColor(light.pixel(probe.glass)).lightness(), 220) << probe.name;
    }
}

TEST_F(ToolbarLookTest, ALookIsAnnouncedOnceWhenItChanges)
{
    QStringList seen;
    QObject context;
    QObject::connect(&look, &ToolbarLook::lookChanged, &context,
        [&seen](ToolbarLookName name) { seen.append(QLatin1String(idOf(name))); });
    look.setName(ToolbarLookName::light);
    look.setName(ToolbarLookName::light);
    look.setName(ToolbarLookName::dark);
    EXPECT_EQ(seen, (QStringList{"light", "dark"}));
}

struct ThemeCase {
    const char* theme;
    ColorScheme portal;
    ColorScheme palette;
    ToolbarLookName look;
};

class ToolbarThemeChoice : public ::testing::TestWithParam<ThemeCase> { };

// A chosen look wins over the desktop; "system" and anything unknown ask the portal, then the
// palette; with neither the toolbar keeps its dark glass.
TEST_P(ToolbarThemeChoice, PicksTheLook)
{
    const ThemeCase& c = GetParam();
    EXPECT_EQ(ToolbarLook::forTheme(QLatin1String(c.theme), c.portal, c.palette), c.look);
}

INSTANTIATE_TEST_SUITE_P(Themes, ToolbarThemeChoice,
    ::testing::Values(ThemeCase{"dark", ColorScheme::light, ColorScheme::light, ToolbarLookName::dark},
        ThemeCase{"light", ColorScheme::dark, ColorScheme::dark, ToolbarLookName::light},
        ThemeCase{"system", ColorScheme::light, ColorScheme::dark, ToolbarLookName::light},
        ThemeCase{"system", ColorScheme::dark, ColorScheme::light, ToolbarLookName::dark},
        ThemeCase{"system", ColorScheme::noPreference, ColorScheme::light, ToolbarLookName::light},
        ThemeCase{"system", ColorScheme::noPreference, ColorScheme::dark, ToolbarLookName::dark},
        ThemeCase{"system", ColorScheme::noPreference, ColorScheme::noPreference, ToolbarLookName::dark},
        ThemeCase{"purple", ColorScheme::light, ColorScheme::noPreference, ToolbarLookName::light},
        ThemeCase{"Light", ColorScheme::noPreference, ColorScheme::noPreference, ToolbarLookName::dark},
        ThemeCase{"", ColorScheme::noPreference, ColorScheme::light, ToolbarLookName::light}));

TEST(ToolbarLookPalette, OnlyAPaletteTheDesktopGaveTellsAScheme)
{
    const QPalette styleDefault = QApplication::style()->standardPalette();
    EXPECT_EQ(ToolbarLook::schemeOfPalette(styleDefault, styleDefault), ColorScheme::noPreference);
    QPalette dark(QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, Qt::white);
    EXPECT_EQ(ToolbarLook::schemeOfPalette(dark, styleDefault), ColorScheme::dark);
    QPalette light(QColor(0xFA, 0xFA, 0xF0));
    light.setColor(QPalette::WindowText, Qt::black);
    EXPECT_EQ(ToolbarLook::schemeOfPalette(light, styleDefault), ColorScheme::light);
}
