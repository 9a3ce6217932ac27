#pragma once

#include "platform/DesktopColorScheme.h"

#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QString>

#include <array>

class QPalette;

enum class ToolbarLookName { dark, light };

// One look of the toolbar, the size bar, the pill, the tooltips and the export menu. Lines and
// labels are the ink at an opacity; labels never go below the opacity that keeps them readable.
struct ToolbarLookFacts {
    ToolbarLookName name;
    const char* id;
    QRgb plate; // the glass where nothing blurs behind it
    int blurredAlpha; // the plate's alpha over a compositor's blur
    QRgb tint; // laid over the plate at tintOpacity
    double tintOpacity;
    QRgb ink; // lines, labels and icons
    QRgb bubble; // the tooltip's fill
    QRgb alert; // the clear-all icon
    std::array<QRgb, 3> accentInk; // icons and figures drawn in the accent: bottom-left to top-right
};

inline constexpr std::array<ToolbarLookFacts, 2> kToolbarLooks{{
    {ToolbarLookName::dark, "dark", 0x16161E, 226, 0x0F0F24, 0.28, 0xFFFFFF, 0x17172A, 0xF4644D,
        {0xF4644D, 0xFF8C42, 0xE9458C}},
    // The accent's coral, orange and pink deepened until they read on the light plate.
    {ToolbarLookName::light, "light", 0xF4F4F8, 232, 0xFFFFFF, 0.28, 0x17172A, 0xFFFFFF, 0xC4381F,
        {0xC4381F, 0xB35300, 0xB8185E}},
}};

// The look the toolbar's views paint with now; they repaint on `lookChanged`. The composition
// owns the one of the run and hands it to the views.
class ToolbarLook final : public QObject {
    Q_OBJECT
public:
    // Labels stand at least this far from their plate (luminance contrast ratio).
    static constexpr double kMinContrast = 4.5;

    static const ToolbarLookFacts& factsOf(ToolbarLookName name);

    // "dark" and "light" as they say; anything else follows the desktop: the portal's scheme where
    // it has one, else the scheme of the desktop's palette, else the dark look.
    static ToolbarLookName forTheme(const QString& theme, ColorScheme portal, ColorScheme palette);
    // A palette the desktop gave (one that differs from the style's own) tells its scheme by the
    // window colour; the style's own palette tells nothing.
    static ColorScheme schemeOfPalette(const QPalette& palette, const QPalette& styleDefault);

    ToolbarLookName name() const { return m_name; }
    const ToolbarLookFacts& facts() const { return factsOf(m_name); }
    void setName(ToolbarLookName name);

    // The plate as it shows with its tint: solid, or translucent over a blur.
    QColor plate(bool blurredBehind = false) const;
    QColor tint() const;
    QColor bubble() const { return QColor(facts().bubble); }
    // Lines and fills: the ink at `opacity`.
    QColor ink(double opacity) const;
    // Labels and icons: the ink at `opacity`, raised as far as readability on the plate asks.
    QColor label(double opacity) const;
    QColor alert() const { return QColor(facts().alert); }
    // The accent for icons and figures, in the given direction (object coordinates).
    QLinearGradient accentInk(QPointF start, QPointF end) const;
    // The export menu's style sheet.
    QString menuStyleSheet() const;

    // The lowest ink opacity at which a label on `look`'s plate keeps kMinContrast.
    static double minimumLabelOpacity(ToolbarLookName look);
    // Luminance contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor& a, const QColor& b);
    // `color` with its alpha scaled by `factor`, for fades.
    static QColor faded(QColor color, double factor);
    // `top` laid over the opaque `bottom`.
    static QColor over(const QColor& top, const QColor& bottom);

signals:
    void lookChanged(ToolbarLookName name);

private:
    ToolbarLookName m_name = ToolbarLookName::dark;
};
