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

namespace {

int holeHalfSide(double radius)
{
    return int(std::ceil(std::max(radius, 0.0))) + 1;
}

// The hole is drawn once per radius and pixel ratio, then copied: a gradient filled span by span
// rounds differently with where each span starts, and repaints of parts must match the whole.
const QImage& holeImage(double radius, double dpr)
{
    static QImage image;
    static double imageRadius = -1, imageDpr = -1;
    if (radius == imageRadius && dpr == imageDpr)
        return image;
    const int half = holeHalfSide(radius);
    image = QImage(QSize(2 * half, 2 * half) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QRadialGradient gradient(QPointF(half, half), radius);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
    gradient.setColorAt(0.6, QColor::fromRgbF(0, 0, 0, float(SpotlightOverlay::kDimAlpha * 0.1)));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(SpotlightOverlay::kDimAlpha)));
    painter.fillRect(QRectF(0, 0, 2 * half, 2 * half), gradient);
    imageRadius = radius;
    imageDpr = dpr;
    return image;
}

QRect holeRect(QPointF center, double radius)
{
    const int half = holeHalfSide(radius);
    const QPoint c(int(std::lround(center.x())), int(std::lround(center.y())));
    return {c.x() - half, c.y() - half, 2 * half, 2 * half};
}

} // namespace

QRectF SpotlightOverlay::holeArea() const
{
    return QRectF(holeRect(center, radius)).adjusted(-1, -1, 1, 1);
}

void SpotlightOverlay::paint(QPainter& painter, const QRectF& area) const
{
    const QColor dim = QColor::fromRgbF(0, 0, 0, float(kDimAlpha));
    if (radius <= 0) {
        painter.fillRect(area, dim);
        return;
    }
    const QRect hole = holeRect(center, radius);
    const QRect target = area.toAlignedRect();
    painter.save();
    painter.setClipRegion(QRegion(target).subtracted(QRegion(hole)), Qt::IntersectClip);
    painter.fillRect(target, dim);
    painter.restore();
    if (hole.intersects(target)) {
        const double dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        painter.drawImage(hole.topLeft(), holeImage(radius, dpr));
    }
}
