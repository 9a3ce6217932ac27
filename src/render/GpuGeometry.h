#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVector4D>

#include <array>

// One vertex as the shaders pull it by number: position in points (origin top left, y down).
struct GpuVertex {
    std::array<float, 2> position;
    std::array<float, 2> texCoord;

    friend bool operator==(const GpuVertex&, const GpuVertex&) = default;
};
static_assert(sizeof(GpuVertex) == 16, "the shaders read 16 bytes per vertex, position first");

// What the OpenGL renderer computes before it touches a context: the smoothed ribbon of a
// stroke, the rim of a dot, and the mapping between canvas points and the frame's pixels.
class GpuGeometry {
public:
    static constexpr float kDotRadius = 2;
    static constexpr int kDotSegments = 16;

    // Four vertices per segment of the smoothed curve, one point either side of it; one point
    // becomes the rim of a dot.
    static QList<GpuVertex> createSmoothPath(const QList<QPointF>& points);
    // Five samples per inner stretch; fewer than three points come back as they are.
    static QList<QPointF> applyCatmullRomSmoothing(const QList<QPointF>& points);
    // kDotSegments + 1 vertices round the rim, the first repeated last.
    static QList<GpuVertex> createCircleVertices(QPointF center, float radius);

    // The frame's pixels that `points` touch at `devicePixelRatio`, clipped to the frame.
    static QRect pixelRect(const QRectF& points, double devicePixelRatio, QSize framePixels);
    // Pixels back to points, as the shaders' (x, y, width, height).
    static QVector4D pointRect(const QRect& pixels, double devicePixelRatio);
    // The row OpenGL counts for the bottom of `pixels`: its rows run bottom up.
    static int bottomUpY(const QRect& pixels, int frameHeight);
};
