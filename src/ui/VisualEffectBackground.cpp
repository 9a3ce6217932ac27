/*
 * Paints the rounded glass backgrounds of the toolbar's floating views and their thin gradient
 * borders. All outlines come from shape(), which ToolbarPanelView also uses for its blur region,
 * so the painted glass and the blurred area match. paint uses a fixed grey base, while
 * paintToolbarGlass takes the plate from the ToolbarLook. Both pick translucency by whether
 * WindowBlur reports a blur as available.
 */
#include "ui/VisualEffectBackground.h"

#include "platform/WindowBlur.h"
#include "ui/ContinuousShape.h"
#include "ui/ToolbarLook.h"

#include <QPainter>

QPainterPath VisualEffectBackground::shape(const QRectF& rect, double cornerRadius)
{
    return ContinuousShape::roundedRect(rect, cornerRadius);
}

QColor VisualEffectBackground::baseFill()
{
    return baseFill(WindowBlur::isAvailable());
}

QColor VisualEffectBackground::baseFill(bool blurredBehind)
{
    // A dark heads-up grey; over a blur, translucent enough to hint at what lies below.
    return QColor(22, 22, 30, blurredBehind ? 214 : 255);
}

void VisualEffectBackground::paint(
    QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& tint, double tintOpacity)
{
    const QPainterPath outline = shape(rect, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, baseFill());
    QColor layer = tint;
    // Multiplies the tint's own alpha by tintOpacity instead of replacing it.
    layer.setAlphaF(float(layer.alphaF() * tintOpacity));
    painter.fillPath(outline, layer);
    painter.restore();
}

void VisualEffectBackground::paintToolbarGlass(
    QPainter& painter, const QRectF& rect, double cornerRadius, const ToolbarLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(rect, cornerRadius), look.plate(WindowBlur::isAvailable()));
    painter.restore();
    paintBorder(painter, rect, cornerRadius, 0.8, 0.18, 0.05, QColor(look.facts().ink));
}

void VisualEffectBackground::paintBorder(QPainter& painter, const QRectF& rect, double cornerRadius, double width,
    double topOpacity, double bottomOpacity, const QColor& ink)
{
    // In ObjectMode, (0,0) to (1,1) runs diagonally across the ring's bounding box, so topOpacity
    // sits at the top-left and bottomOpacity at the bottom-right.
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 1));
    gradient.setCoordinateMode(QGradient::ObjectMode);
    QColor top = ink;
    top.setAlphaF(float(topOpacity));
    QColor bottom = ink;
    bottom.setAlphaF(float(bottomOpacity));
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring between the outline and the same outline `width` inside it.
    QPainterPath ring = shape(rect, cornerRadius);
    ring.addPath(ContinuousShape::roundedRectInset(rect, cornerRadius, width));
    // Odd-even filling turns the inner outline into a hole, leaving only a ring `width` thick.
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(ring, gradient);
    painter.restore();
}
