/*
 * Paints a shadow as concentric rounded rectangles, each a little larger than the last and each
 * carrying an equal share of the colour's alpha. Near the shape all the rings overlap and add up
 * to the full alpha; toward the edge fewer of them overlap.
 */
#include "ui/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void paintSoftShadow(
    QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, double radius, QPointF offset)
{
    if (radius <= 0 || color.alpha() == 0)
        return;
    // Uses at least two rings. For example, radius 3.2 gives 4 rings, grown by 0.4, 1.2, 2.0 and
    // 2.8.
    const int rings = std::max(2, int(std::ceil(radius)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each ring adds a share of the alpha; the inner rings overlap most, as a blur would.
    QColor ring = color;
    ring.setAlphaF(float(color.alphaF() / rings));
    painter.setBrush(ring);
    for (int i = 0; i < rings; ++i) {
        const double grow = radius * (i + 0.5) / rings;
        QPainterPath path;
        path.addRoundedRect(
            rect.translated(offset).adjusted(-grow, -grow, grow, grow), cornerRadius + grow, cornerRadius + grow);
        painter.drawPath(path);
    }
    painter.restore();
}
