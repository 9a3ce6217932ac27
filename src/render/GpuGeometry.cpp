/*
 * Builds the vertex data the OpenGL renderer uploads, and the mapping between canvas points and
 * frame pixels. A stroke is smoothed with Catmull-Rom curves and turned into a ribbon of four
 * vertices per segment. A single point becomes the rim of a circle. Rectangles are converted
 * between canvas points, frame pixels and OpenGL's bottom-up rows.
 */
#include "render/GpuGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415925f;

} // namespace

QList<QPointF> GpuGeometry::applyCatmullRomSmoothing(const QList<QPointF>& points)
{
    const qsizetype count = points.size();
    if (count < 3)
        return points;
    QList<QPointF> out;
    // Each of the count − 2 inner stretches adds five samples, plus the two end points: 5 × (count
    // − 2) + 2, so three points give seven.
    out.reserve(5 * count - 8);
    out.append(points.first());
    constexpr std::array<double, 5> kSamples{0.0, 0.25, 0.5, 0.75, 1.0};
    for (qsizetype i = 1; i < count - 1; ++i) {
        // For i = 1 the index clamps to 0, so a equals b at the start of the curve.
        const QPointF a = points.at(std::max<qsizetype>(i - 2, 0));
        const QPointF b = points.at(i - 1);
        const QPointF c = points.at(i);
        const QPointF d = points.at(i + 1);
        // Each stretch runs from b at t = 0 to c at t = 1. Its end repeats the next stretch's
        // start, and the leading first point repeats the first sample; these zero-length segments
        // are skipped by createSmoothPath.
        for (double t : kSamples) {
            const double t2 = t * t, t3 = t2 * t;
            out.append(0.5
                * (2.0 * b + (c - a) * t + (2.0 * a - 5.0 * b + 4.0 * c - d) * t2 + (-a + 3.0 * b - 3.0 * c + d) * t3));
        }
    }
    // The last stretch, from the final sample to the last point, is a straight segment.
    out.append(points.last());
    return out;
}

QList<GpuVertex> GpuGeometry::createCircleVertices(QPointF center, float radius)
{
    QList<GpuVertex> vertices;
    vertices.reserve(kDotSegments + 1);
    const float cx = float(center.x()), cy = float(center.y());
    for (int i = 0; i <= kDotSegments; ++i) {
        const float a = float(i) * 2.0f * kPi / float(kDotSegments);
        const float c = std::cos(a), s = std::sin(a);
        // The texture coordinates map the rim's cosine and sine from −1..1 onto 0..1.
        vertices.append(GpuVertex{{cx + radius * c, cy + radius * s}, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    return vertices;
}

QList<GpuVertex> GpuGeometry::createSmoothPath(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    if (points.size() == 1)
        return createCircleVertices(points.first(), kDotRadius);
    const QList<QPointF> smooth = applyCatmullRomSmoothing(points);
    QList<GpuVertex> vertices;
    vertices.reserve((smooth.size() - 1) * 4);
    for (qsizetype i = 1; i < smooth.size(); ++i) {
        const float bx = float(smooth.at(i - 1).x()), by = float(smooth.at(i - 1).y());
        const float cx = float(smooth.at(i).x()), cy = float(smooth.at(i).y());
        const float dx = cx - bx, dy = cy - by;
        const float len = std::sqrt(dx * dx + dy * dy);
        // A zero-length segment, such as a repeated sample, has no direction and adds no vertices.
        if (len == 0)
            continue;
        // The normal has unit length, so the ribbon reaches one point either side of the centre
        // line.
        const float nx = -dy / len, ny = dx / len;
        vertices.append(GpuVertex{{bx - nx, by - ny}, {0, 0}});
        vertices.append(GpuVertex{{bx + nx, by + ny}, {1, 0}});
        vertices.append(GpuVertex{{cx - nx, cy - ny}, {0, 1}});
        vertices.append(GpuVertex{{cx + nx, cy + ny}, {1, 1}});
    }
    return vertices;
}

QRect GpuGeometry::pixelRect(const QRectF& points, double devicePixelRatio, QSize framePixels)
{
    const double dpr = devicePixelRatio;
    // Scaled to pixels and grown to whole pixels: (0.3, 0, 1, 1) at ratio 1.5 is (0.45, 0, 1.5,
    // 1.5), which aligns to (0, 0, 2, 2).
    const QRect p
        = QRectF(points.x() * dpr, points.y() * dpr, points.width() * dpr, points.height() * dpr).toAlignedRect();
    return p.intersected(QRect(QPoint(0, 0), framePixels));
}

QVector4D GpuGeometry::pointRect(const QRect& pixels, double devicePixelRatio)
{
    const double dpr = devicePixelRatio;
    return {
        float(pixels.x() / dpr), float(pixels.y() / dpr), float(pixels.width() / dpr), float(pixels.height() / dpr)};
}

int GpuGeometry::bottomUpY(const QRect& pixels, int frameHeight)
{
    // QRect::bottom() is the last row inside the rectangle: rows 10 to 29 of a 100-row frame start
    // at OpenGL row 100 − 29 − 1 = 70.
    return frameHeight - pixels.bottom() - 1;
}
