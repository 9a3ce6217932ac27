#include "ui/SpotlightOverlay.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

// The dim minus a white hole that fades 1 -> 0.9 -> 0 is itself a gradient of black
// 0 -> 0.072 -> 0.72, padded beyond the rim: one fill, no layer needed.
double SpotlightOverlay::dimAlphaAt(double distance) const
{
    if (radius <= 0)
        return kDimAlpha;
    const double t = distance / radius;
    const double hole = t >= 1 ? 0.0 : t <= 0.6 ? 1.0 - t / 0.6 * 0.1 : 0.9 * (1.0 - (t - 0.6) / 0.4);
    return kDimAlpha * (1.0 - hole);
}

QRectF SpotlightOverlay::holeArea() const
{
    const double r = std::max(radius, 0.0) + 2;
    return {center.x() - r, center.y() - r, 2 * r, 2 * r};
}

void SpotlightOverlay::paint(QPainter& painter, const QRectF& area) const
{
    if (radius <= 0) {
        painter.fillRect(area, QColor::fromRgbF(0, 0, 0, float(kDimAlpha)));
        return;
    }
    QRadialGradient gradient(center, radius);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
    gradient.setColorAt(0.6, QColor::fromRgbF(0, 0, 0, float(kDimAlpha * 0.1)));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(kDimAlpha)));
    painter.fillRect(area, gradient);
}
