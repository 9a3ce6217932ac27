/*
 * Turns the two look tables into the colours the toolbar's views paint with. A look name selects
 * one ToolbarLookFacts entry, and plate, ink, label and accent colours are derived from it on each
 * call. Translucent colours are flattened with over() so that contrast can be measured on opaque
 * results using sRGB relative luminance. minimumLabelOpacity searches once per look for the lowest
 * readable ink opacity and caches it, and label() raises any requested opacity to that floor.
 * setName is the only mutator, and it emits lookChanged only when the name really changes.
 */
#include "ui/ToolbarLook.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Gives 0 for black and 1 for white. Alpha is ignored, so callers pass colours already made opaque
// with over().
double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The opacity is clamped into 0..1, so overshooting values from callers are safe to pass.
QColor withAlpha(QRgb rgb, double opacity)
{
    QColor color(rgb);
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

} // namespace

const ToolbarLookFacts& ToolbarLook::factsOf(ToolbarLookName name)
{
    // Searches both entries linearly; a name missing from the table falls back to the first entry,
    // the dark look.
    for (const ToolbarLookFacts& facts : kToolbarLooks)
        if (facts.name == name)
            return facts;
    return kToolbarLooks.front();
}

ToolbarLookName ToolbarLook::forTheme(const QString& theme, ColorScheme portal, ColorScheme palette)
{
    if (theme == QStringLiteral("dark"))
        return ToolbarLookName::dark;
    if (theme == QStringLiteral("light"))
        return ToolbarLookName::light;
    // The portal's answer wins unless it has no preference. If both are noPreference, the result
    // is dark, because only an explicit light maps to light.
    const ColorScheme desktop = portal != ColorScheme::noPreference ? portal : palette;
    return desktop == ColorScheme::light ? ToolbarLookName::light : ToolbarLookName::dark;
}

ColorScheme ToolbarLook::schemeOfPalette(const QPalette& palette, const QPalette& styleDefault)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    // When window and window text both equal the style's defaults, the desktop supplied no palette
    // of its own, so there is no scheme to read.
    if (window == styleDefault.color(QPalette::Active, QPalette::Window)
        && palette.color(QPalette::Active, QPalette::WindowText)
            == styleDefault.color(QPalette::Active, QPalette::WindowText))
        return ColorScheme::noPreference;
    // Dark when the window colour is darker than its text.
    return luminance(window) < luminance(palette.color(QPalette::Active, QPalette::WindowText)) ? ColorScheme::dark
                                                                                                : ColorScheme::light;
}

void ToolbarLook::setName(ToolbarLookName name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit lookChanged(name);
}

QColor ToolbarLook::tint() const
{
    return withAlpha(facts().tint, facts().tintOpacity);
}

// The tint composited over the plate gives an opaque colour. Over a blur, only the alpha is
// replaced, with blurredAlpha (226 for dark, 232 for light); the RGB stays the same.
QColor ToolbarLook::plate(bool blurredBehind) const
{
    const QColor solid = over(tint(), QColor(facts().plate));
    if (!blurredBehind)
        return solid;
    QColor translucent = solid;
    translucent.setAlpha(facts().blurredAlpha);
    return translucent;
}

QColor ToolbarLook::ink(double opacity) const
{
    return withAlpha(facts().ink, opacity);
}

QColor ToolbarLook::label(double opacity) const
{
    // label(0) returns the ink at exactly the readable floor, which menuStyleSheet uses for
    // disabled items.
    return ink(std::max(opacity, minimumLabelOpacity(m_name)));
}

QLinearGradient ToolbarLook::accentInk(QPointF start, QPointF end) const
{
    QLinearGradient gradient(start, end);
    // ObjectMode makes start and end fractions of the filled shape's bounding box, so (0,1) to
    // (1,0) runs bottom-left to top-right on any size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    const auto& stops = facts().accentInk;
    gradient.setStops({{0.0, QColor(stops[0])}, {0.5, QColor(stops[1])}, {1.0, QColor(stops[2])}});
    return gradient;
}

QString ToolbarLook::menuStyleSheet() const
{
    // Style sheets take colours by name(), which drops alpha, so each translucent ink is first
    // flattened over the solid plate.
    const QColor plateColour = plate();
    const QColor text = over(label(0.92), plateColour);
    const QColor disabled = over(label(0), plateColour);
    const QColor border = over(ink(0.16), plateColour);
    const QColor hover = over(ink(0.1), plateColour);
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                          "QMenu::item { padding: 5px 18px; border-radius: 5px; background: transparent; }"
                          "QMenu::item:selected { background: %4; }"
                          "QMenu::item:disabled { color: %5; }")
        .arg(plateColour.name(), text.name(), border.name(), hover.name(), disabled.name());
}

double ToolbarLook::minimumLabelOpacity(ToolbarLookName look)
{
    // A zero slot means not yet computed. There is one slot per look, indexed by the entry's
    // position in kToolbarLooks, and the cache is shared by every ToolbarLook.
    static std::array<double, kToolbarLooks.size()> cache{};
    const auto index = std::size_t(&factsOf(look) - kToolbarLooks.data());
    if (cache[index] > 0)
        return cache[index];
    const ToolbarLookFacts& facts = factsOf(look);
    const QColor base = over(withAlpha(facts.tint, facts.tintOpacity), QColor(facts.plate));
    // A little above the line, so that 8-bit rounding never takes a label below it.
    double opacity = 0.01;
    while (opacity < 1 && contrast(over(withAlpha(facts.ink, opacity), base), base) < kMinContrast + 0.1)
        opacity += 0.01;
    cache[index] = std::min(opacity, 1.0);
    return cache[index];
}

double ToolbarLook::contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Computes (lighter + 0.05) / (darker + 0.05). White on black gives 1.05 / 0.05 = 21, and
    // equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ToolbarLook::faded(QColor color, double factor)
{
    // Scales the colour's existing alpha rather than replacing it; the factor is clamped into
    // 0..1.
    color.setAlphaF(float(color.alphaF() * std::clamp(factor, 0.0, 1.0)));
    return color;
}

QColor ToolbarLook::over(const QColor& top, const QColor& bottom)
{
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    const double a = t.alphaF();
    // A straight alpha blend per channel. The result is opaque and bottom's own alpha is ignored;
    // top at alpha 0.28 keeps 28% of its colour.
    const auto mix = [a](double front, double back) { return float(front * a + back * (1 - a)); };
    return QColor::fromRgbF(mix(t.redF(), b.redF()), mix(t.greenF(), b.greenF()), mix(t.blueF(), b.blueF()));
}
