/*
 * Thin helpers that give the tutorial its colours and painter tricks. The colour functions forward
 * to the shared brand style, except the fixed orange; the rest fade, scale about a point and draw
 * frosted plates.
 */
#include "ui/onboarding/OnboardingStyle.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"

#include <QPainter>

#include <algorithm>

QLinearGradient OnboardingStyle::obGradient()
{
    return BrandStyle::brandGradient();
}

QLinearGradient OnboardingStyle::obGradient(const QRectF& box)
{
    // Only the stops come from the brand gradient; the line runs diagonally across `box` itself.
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setStops(BrandStyle::brandGradient().stops());
    return gradient;
}

QColor OnboardingStyle::obTint()
{
    return BrandStyle::panelTint();
}

QColor OnboardingStyle::coral()
{
    return BrandStyle::coral();
}

QColor OnboardingStyle::pink()
{
    return BrandStyle::pink();
}

QColor OnboardingStyle::platformOrange()
{
    return QColor(255, 159, 10);
}

void OnboardingStyle::fade(QPainter& painter, double opacity)
{
    // Clamping keeps a spring's overshoot from raising or inverting the opacity; e.g. 0.5 under a
    // painter at 0.8 gives 0.4.
    painter.setOpacity(painter.opacity() * std::clamp(opacity, 0.0, 1.0));
}

void OnboardingStyle::scaleAbout(QPainter& painter, QPointF centre, double scale)
{
    // Translate, scale, translate back: `centre` maps to itself, so a scale of 1.1 about (10, 0)
    // moves (20, 0) to (21, 0).
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

void OnboardingStyle::paintPlate(
    QPainter& painter, const QRectF& rect, double radius, double fillOpacity, double borderOpacity, double borderWidth)
{
    const QPainterPath outline = ContinuousShape::roundedRect(rect, radius);
    if (fillOpacity > 0)
        painter.fillPath(outline, BrandStyle::white(fillOpacity));
    if (borderOpacity > 0 && borderWidth > 0) {
        QPainterPath ring = outline;
        ring.addPath(ContinuousShape::roundedRectInset(rect, radius, borderWidth));
        // With odd-even filling the area inside both outlines cancels, leaving only the band
        // between the outer edge and the inset one.
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, BrandStyle::white(borderOpacity));
    }
}
