#include "ui/SpotlightOverlay.h"

#include <QPainter>

#include <algorithm>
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

// Past this many pixels a side, the hole is drawn smaller and stretched: its gradient changes
// slowly enough that a pixel of it spread over a few of the screen's does not show, and the
// image costs the same at every size.
constexpr int kMaxHoleSide = 512;

// The hole is drawn once per radius and pixel ratio, then copied: a gradient filled span by span
// rounds differently with where each span starts, and repaints of parts must match the whole.
// Each pixel takes the dim's alpha at its centre's distance: the radial gradient the dim
// describes, at a fraction of what a gradient brush costs a pixel.
const QImage& holeImage(double radius, double dpr)
{
    static QImage image;
    static double imageRadius = -1, imageDpr = -1;
    if (radius == imageRadius && dpr == imageDpr)
        return image;
    const int half = holeHalfSide(radius);
    const int side = std::min(int(std::ceil(2 * half * dpr)), kMaxHoleSide);
    image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    const double pointsPerPixel = 2.0 * half / side;
    const SpotlightOverlay look{{}, radius};
    // The hole is the same in its four quarters: each pixel of one is worked out and copied to
    // its mirror images.
    const int quarter = (side + 1) / 2;
    for (int y = 0; y < quarter; ++y) {
        QRgb* top = reinterpret_cast<QRgb*>(image.scanLine(y));
        QRgb* bottom = reinterpret_cast<QRgb*>(image.scanLine(side - 1 - y));
        const double dy = (side / 2.0 - (y + 0.5)) * pointsPerPixel;
        for (int x = 0; x < quarter; ++x) {
            const double dx = (side / 2.0 - (x + 0.5)) * pointsPerPixel;
            const QRgb pixel = QRgb(std::lround(255 * look.dimAlphaAt(std::sqrt(dx * dx + dy * dy)))) << 24;
            top[x] = top[side - 1 - x] = bottom[x] = bottom[side - 1 - x] = pixel;
        }
    }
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
        const QImage& image = holeImage(radius, dpr);
        // Stretched pixel by pixel: whole steps of fixed point, the same in a part as in the whole.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(hole), image, QRectF(image.rect()));
        painter.restore();
    }
}
