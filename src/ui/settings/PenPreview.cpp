/*
 * Strokes a rounded rectangle of fixed size in the chosen pen, inset by kStrokeRoom on every side.
 * setPen stores the colour and the thickness and then repaints.
 */
#include "ui/settings/PenPreview.h"

#include "ui/ContinuousShape.h"

#include <QPainter>

#include <cmath>

PenPreview::PenPreview(QWidget* parent)
    : QWidget(parent)
{
    // Fixed at 120 + 30 by 56 + 30, so 150 by 86 px.
    setFixedSize(sizeHint());
}

void PenPreview::setPen(const QColor& color, double thickness)
{
    m_color = color;
    m_thickness = thickness;
    update();
}

QRectF PenPreview::shapeRect() const
{
    return {QPointF(kStrokeRoom, kStrokeRoom), QSizeF(kShapeSize)};
}

void PenPreview::paintEvent(QPaintEvent*)
{
    // An odd imported thickness (negative, not a number) draws nothing rather than fail.
    if (!std::isfinite(m_thickness) || m_thickness <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke width is capped at 1000 px.
    painter.setPen(QPen(m_color, std::min(m_thickness, 1000.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::roundedRect(shapeRect(), 8));
}
