/*
 * Paints one round colour swatch in the toolbar and keeps it in step with the drawing's selected
 * colour. A click sets that colour; selectedColorChanged re-runs the match and springs m_selected
 * toward 1 or 0, each change of which repaints. Colours match when, mapped from sRGB into Display
 * P3, every channel differs by less than kTolerance.
 */
#include "ui/ColorSwatchButton.h"

#include "state/DrawingState.h"
#include "ui/BrandStyle.h"
#include "ui/DropShadow.h"
#include "ui/ToolbarLook.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>

namespace {

struct P3 {
    double red, green, blue;
};

std::optional<P3> toDisplayP3(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    // Built once and shared by every swatch.
    static const QColorTransform transform
        = QColorSpace(QColorSpace::SRgb).transformationToColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QColor mapped = transform.map(color.toRgb());
    if (!mapped.isValid())
        return std::nullopt;
    const P3 p3{mapped.redF(), mapped.greenF(), mapped.blueF()};
    // A non-finite channel yields no value, so colorMatches reports no match.
    if (!std::isfinite(p3.red) || !std::isfinite(p3.green) || !std::isfinite(p3.blue))
        return std::nullopt;
    return p3;
}

QPainterPath circle(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

// Odd-even fill of the outer and inset circles leaves a band `width` wide: for a rect 20 across
// and width 2, the band lies between diameters 20 and 16.
QPainterPath ring(const QRectF& rect, double width)
{
    QPainterPath path = circle(rect);
    path.addEllipse(rect.adjusted(width, width, -width, -width));
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace

ColorSwatchButton::ColorSwatchButton(
    const QColor& color, DrawingState& drawingState, const ToolbarLook& look, QWidget* parent)
    : ToolbarControl(parent, 120)
    , m_color(color)
    , m_drawingState(drawingState)
    , m_look(look)
    , m_selected(0, this)
{
    setFixedSize(kSide, kSide);
    setAccessibleName(color.name(QColor::HexRgb));
    // Set without motion, so a new swatch shows its final state at once.
    m_selected.setValue(isSelectedColor() ? 1 : 0);
    connect(&m_selected, &AnimatedValue::valueChanged, this, &ColorSwatchButton::requestRepaint);
    connect(&drawingState, &DrawingState::selectedColorChanged, this, &ColorSwatchButton::updateSelection);
    connect(this, &QAbstractButton::clicked, this, [this] { m_drawingState.setSelectedColor(m_color); });
}

bool ColorSwatchButton::isSelectedColor() const
{
    return colorMatches(m_color, m_drawingState.selectedColor());
}

bool ColorSwatchButton::colorMatches(const QColor& first, const QColor& second)
{
    const std::optional<P3> a = toDisplayP3(first);
    if (!a)
        return false;
    const std::optional<P3> b = toDisplayP3(second);
    if (!b)
        return false;
    return std::abs(a->red - b->red) < kTolerance && std::abs(a->green - b->green) < kTolerance
        && std::abs(a->blue - b->blue) < kTolerance;
}

void ColorSwatchButton::updateSelection()
{
    m_selected.animateTo(isSelectedColor() ? 1 : 0, Spring{0.2, 0.7});
    requestRepaint();
}

void ColorSwatchButton::paintFace(QPainter& painter)
{
    // The spring may overshoot 1; clamping at 1.5 lets the scale overshoot too, while both weights
    // stay within 0..1.
    const double selected = std::clamp(m_selected.value(), 0.0, 1.5);
    const double hover = hoverProgress();
    const double unselectedWeight = std::clamp(1 - selected, 0.0, 1.0);
    const double selectedWeight = std::clamp(selected, 0.0, 1.0);
    const QRectF face(0, 0, kSide, kSide);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.25);

    // Selection overrides hover: at selected 1 the scale is 1.25, at 0 with full hover 1.15.
    const double scale = lerp(lerp(1, 1.15, hover), 1.25, selected);
    painter.translate(face.center());
    painter.scale(scale, scale);
    painter.translate(-face.center());

    const QPainterPath shape = circle(face);
    QColor glow = m_color;
    // The hover glow shows only while unselected and fades as selection grows; alphas under 0.005
    // skip the shadow pass.
    if (const double a = 0.4 * hover * unselectedWeight; a > 0.005) {
        glow.setAlphaF(float(a));
        DropShadow::paint(painter, shape, glow, 6);
    }
    if (const double a = 0.6 * selectedWeight; a > 0.005) {
        glow.setAlphaF(float(a));
        DropShadow::paint(painter, shape, glow, 4);
    }
    painter.fillPath(shape, m_color);

    // The border of the look being left fades out as the other fades in.
    if (unselectedWeight > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * unselectedWeight);
        // A white swatch rests with a stronger border, 0.5 instead of 0.15.
        const double restOpacity = m_color == QColor(Qt::white) ? 0.5 : 0.15;
        const ToolbarLook& look = m_look;
        const QColor border = mixColors(look.ink(restOpacity), look.ink(0.6), hover);
        painter.fillPath(ring(face, lerp(0.8, 1.2, hover)), border);
        painter.restore();
    }
    if (selectedWeight > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * selectedWeight);
        // The brand gradient in object mode spans the ring's own bounds.
        painter.fillPath(ring(face, 2), BrandStyle::brandGradient());
        painter.restore();
    }
}
