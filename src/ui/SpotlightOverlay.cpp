#include "ui/SpotlightOverlay.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

QRect holeRect(QPointF center, double radius)
{
    const int half = holeHalfSide(radius);
    const QPoint c(int(std::lround(center.x())), int(std::lround(center.y())));
    return {c.x() - half, c.y() - half, 2 * half, 2 * half};
}

// A pixel takes the dim's alpha at its centre's distance, in whole steps of 255: the hole is
// rings of one alpha each, so a row of it is a few runs whose ends are found, not each pixel.
constexpr int kTopLevel = int(255 * SpotlightOverlay::kDimAlpha + 0.5);

// start[k]: the squared distance from which a pixel's alpha is at least k.
struct Rings {
    double radius = -1;
    std::array<double, kTopLevel + 1> start{};
};

const Rings& ringsFor(double radius)
{
    static Rings rings;
    if (rings.radius == radius)
        return rings;
    const SpotlightOverlay look{{}, radius};
    double lo = 0;
    for (int k = 1; k <= kTopLevel; ++k) {
        // Bisected on the dim itself, so the rings cannot drift from it.
        double hi = radius;
        for (int i = 0; i < 44; ++i) {
            const double mid = (lo + hi) / 2;
            (std::lround(255 * look.dimAlphaAt(mid)) >= k ? hi : lo) = mid;
        }
        rings.start[size_t(k)] = hi * hi;
    }
    rings.radius = radius;
    return rings;
}

// One row `dy2` squared pixels from the centre's row. Every pixel's alpha comes from one test,
// (j + 0.5)² + dy2 >= start[k], so a part of a row gets the same pixels as the whole row.
class HoleRow {
public:
    static constexpr int kWalk = 4;

    HoleRow(const Rings& rings, double dy2)
        : m_start(rings.start)
        , m_dy2(dy2)
    {
    }

    // Fills pixels j in [from, to) of one side, j counted outward from the centre, a run of one
    // alpha at a time. Narrow rings are walked pixel by pixel, wide ones jumped by a square root.
    template <typename Fill> void fillSide(int from, int to, Fill fill) const
    {
        if (from >= to)
            return;
        const int last = levelAt(to - 1);
        int level = levelAt(from);
        for (int j = from; j < to;) {
            int end = to;
            if (level < last) {
                end = j + 1;
                if (end + kWalk < to && !reaches(end + kWalk, level + 1))
                    end = std::clamp(firstAt(level + 1), end, to - 1);
                else
                    while (!reaches(end, level + 1))
                        ++end;
            }
            fill(j, end, level);
            j = end;
            while (level < last && reaches(j, level + 1))
                ++level;
        }
    }

private:
    bool reaches(int j, int level) const
    {
        const double dx = j + 0.5;
        return dx * dx + m_dy2 >= m_start[size_t(level)];
    }
    int levelAt(int j) const
    {
        const double dx = j + 0.5;
        return int(std::upper_bound(m_start.begin() + 1, m_start.end(), dx * dx + m_dy2) - m_start.begin()) - 1;
    }
    // The first j whose pixel reaches `level`: sqrt's guess, settled by the test itself.
    int firstAt(int level) const
    {
        const double m = m_start[size_t(level)] - m_dy2;
        int j = m <= 0.25 ? 0 : int(std::ceil(std::sqrt(m) - 0.5));
        while (j > 0 && reaches(j - 1, level))
            --j;
        while (!reaches(j, level))
            ++j;
        return j;
    }

    const std::array<double, kTopLevel + 1>& m_start;
    double m_dy2;
};

// Black at `level`, premultiplied; four pixels a store, which the compiler does not do itself.
void fillRun(QRgb* pixels, int count, int level)
{
    const QRgb pixel = QRgb(level) << 24;
    const QRgb quad[4] = {pixel, pixel, pixel, pixel};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        std::memcpy(pixels + i, quad, sizeof quad);
    for (; i < count; ++i)
        pixels[i] = pixel;
}

// Rows painted per image: few calls, and the buffer stays in cache.
constexpr int kStripRows = 16;

// The hole over `span`, built a strip of rows at a time into a buffer the size of what is
// painted, and copied without scaling: the fast blend, and no image that grows with the hole.
void paintHole(QPainter& painter, const QRect& span, QPoint center, double radius)
{
    static QImage strip;
    if (strip.width() < span.width())
        strip = QImage(span.width(), kStripRows, QImage::Format_ARGB32_Premultiplied);
    const Rings& rings = ringsFor(radius);
    uchar* const bits = strip.bits();
    const qsizetype stride = strip.bytesPerLine();
    for (int top = span.top(); top <= span.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, span.bottom() + 1 - top);
        for (int r = 0; r < rows; ++r) {
            const double dy = top + r + 0.5 - center.y();
            QRgb* const line = reinterpret_cast<QRgb*>(bits + r * stride);
            // Index of the centre's column; j runs outward from it both ways.
            const int mid = center.x() - span.left();
            const HoleRow row(rings, dy * dy);
            row.fillSide(std::max(0, -mid), span.width() - mid,
                [&](int from, int to, int level) { fillRun(line + (mid + from), to - from, level); });
            row.fillSide(std::max(0, mid - span.width()), mid,
                [&](int from, int to, int level) { fillRun(line + (mid - to), to - from, level); });
        }
        painter.drawImage(QPoint(span.left(), top), strip, QRect(0, 0, span.width(), rows));
    }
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
    painter.save();
    // Worked out in the device's own pixels when it is only scaled, so the rings are sharp at
    // any pixel ratio and the hole is copied one to one.
    const QTransform device = painter.deviceTransform();
    const bool plain = device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
    const double scale = plain ? device.m11() : 1.0;
    const QPointF c = plain ? device.map(center) : center;
    const QRect target = (plain ? device.mapRect(area) : area).toAlignedRect();
    if (plain)
        painter.setWorldTransform(device.inverted() * painter.worldTransform());
    const QRect hole = holeRect(c, radius * scale);
    painter.save();
    painter.setClipRegion(QRegion(target).subtracted(QRegion(hole)), Qt::IntersectClip);
    painter.fillRect(target, dim);
    painter.restore();
    const QRect span = hole & target;
    if (!span.isEmpty())
        paintHole(painter, span, QPoint(int(std::lround(c.x())), int(std::lround(c.y()))), radius * scale);
    painter.restore();
}
