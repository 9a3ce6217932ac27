#include "ui/VisualEffectBackground.h"

#include "platform/WindowBlur.h"
#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"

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
    layer.setAlphaF(float(layer.alphaF() * tintOpacity));
    painter.fillPath(outline, layer);
    painter.restore();
}

void VisualEffectBackground::paintBorder(
    QPainter& painter, const QRectF& rect, double cornerRadius, double width, double topOpacity, double bottomOpacity)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 1));
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, BrandStyle::white(topOpacity));
    gradient.setColorAt(1, BrandStyle::white(bottomOpacity));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring between the outline and the same outline `width` inside it.
    QPainterPath ring = shape(rect, cornerRadius);
    ring.addPath(ContinuousShape::roundedRectInset(rect, cornerRadius, width));
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(ring, gradient);
    painter.restore();
}
