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

// Levels tested at once when rings are narrower than a pixel.
constexpr int kStepsAtOnce = 4;

// start[k]: the squared distance from which a pixel's alpha is at least k; none past the top.
struct Rings {
    double radius = -1;
    std::array<double, kTopLevel + 1 + kStepsAtOnce> start{};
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
    std::fill(rings.start.begin() + kTopLevel + 1, rings.start.end(), HUGE_VAL);
    rings.radius = radius;
    return rings;
}

// The hole's rows, one at a time. Every pixel's alpha comes from one test,
// (j + 0.5)² + dy2 >= start[k], so a part of a row gets the same pixels as the whole row.
class HoleRows {
public:
    static constexpr int kWalk = 4;

    explicit HoleRows(const Rings& rings)
        : m_start(rings.start)
    {
    }

    // Moves to the row `dy` pixel centres below the centre's.
    void setRow(double dy)
    {
        m_dy2 = dy * dy;
        ++m_row;
    }

    // Fills pixels j in [from, to) of one side, j counted outward from the centre, a run of one
    // alpha at a time. Narrow rings are walked pixel by pixel, wide ones jumped by a square root.
    template <typename Fill> void fillSide(int from, int to, Fill fill)
    {
        if (from >= to)
            return;
        const int last = levelAt(to - 1);
        int level = levelAt(from);
        for (int j = from; j < to;) {
            int end = j + 1;
            if (level == last)
                end = to;
            else if (end + kWalk < to && !reaches(end + kWalk, level + 1))
                end = std::clamp(firstAt(level + 1), end, to - 1);
            fill(j, end, level);
            j = end;
            level = levelFrom(j, level);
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
        const auto steps = m_start.begin() + 1;
        return int(std::upper_bound(steps, steps + kTopLevel, dx * dx + m_dy2) - steps);
    }
    // The level of pixel j from one at or below it; counted, not branched on, as the steps it
    // climbs vary from pixel to pixel.
    int levelFrom(int j, int level) const
    {
        const double dx = j + 0.5, d2 = dx * dx + m_dy2;
        for (;;) {
            const double* next = m_start.data() + level + 1;
            int gain = 0;
            for (int i = 0; i < kStepsAtOnce; ++i)
                gain += int(d2 >= next[i]);
            level += gain;
            if (gain < kStepsAtOnce)
                return level;
        }
    }
    // The first j whose pixel reaches `level`, found once a row for both sides. The row before's
    // is a close guess where a ring's edge is steep; the test settles it either way.
    int firstAt(int level)
    {
        int& end = m_end[size_t(level)];
        int& row = m_endRow[size_t(level)];
        if (row == m_row)
            return end;
        if (row == m_row - 1) {
            int j = end;
            for (int step = 0; step < kHintSteps; ++step) {
                if (!reaches(j, level))
                    ++j;
                else if (j > 0 && reaches(j - 1, level))
                    --j;
                else {
                    row = m_row;
                    return end = j;
                }
            }
        }
        row = m_row;
        return end = solve(level);
    }
    // The square root's guess, settled by the test itself.
    int solve(int level) const
    {
        const double m = m_start[size_t(level)] - m_dy2;
        int j = m <= 0.25 ? 0 : int(std::ceil(std::sqrt(m) - 0.5));
        while (j > 0 && reaches(j - 1, level))
            --j;
        while (!reaches(j, level))
            ++j;
        return j;
    }

    static constexpr int kHintSteps = 3;

    const std::array<double, kTopLevel + 1 + kStepsAtOnce>& m_start;
    double m_dy2 = 0;
    int m_row = 0;
    std::array<int, kTopLevel + 1> m_end{}, m_endRow{};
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

// One row of `width` pixels with the centre's column at `mid`; j runs outward from it both ways.
// The left side mirrors the right, so it is copied where the right has it and worked out beyond.
void fillRow(HoleRows& row, QRgb* line, int mid, int width)
{
    const int rightFrom = std::max(0, -mid), rightTo = width - mid;
    const int leftFrom = std::max(0, mid - width), leftTo = mid;
    row.fillSide(
        rightFrom, rightTo, [&](int from, int to, int level) { fillRun(line + (mid + from), to - from, level); });
    const int copyFrom = std::clamp(std::max(leftFrom, rightFrom), leftFrom, std::max(leftFrom, leftTo));
    const int copyTo = std::clamp(std::min(leftTo, rightTo), copyFrom, std::max(copyFrom, leftTo));
    if (copyFrom < copyTo)
        std::reverse_copy(line + (mid + copyFrom), line + (mid + copyTo), line + (mid - copyTo));
    const auto left = [&](int from, int to, int level) { fillRun(line + (mid - to), to - from, level); };
    row.fillSide(leftFrom, copyFrom, left);
    row.fillSide(copyTo, leftTo, left);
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
    HoleRows row(ringsFor(radius));
    uchar* const bits = strip.bits();
    const qsizetype stride = strip.bytesPerLine();
    for (int top = span.top(); top <= span.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, span.bottom() + 1 - top);
        for (int r = 0; r < rows; ++r) {
            row.setRow(top + r + 0.5 - center.y());
            fillRow(row, reinterpret_cast<QRgb*>(bits + r * stride), center.x() - span.left(), span.width());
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
