/*
 * Tests for the geometry helpers behind the GPU renderer. They cover Catmull-Rom smoothing of
 * stroke points, the vertex lists for stroke ribbons and one-point dots, and the conversion of
 * point rectangles to the frame's device pixels and back, including row numbers counted from the
 * bottom. The helpers at and near read a vertex's position and compare points within a small
 * tolerance.
 */
#include "render/GpuGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QPointF at(const GpuVertex& v)
{
    return {v.position[0], v.position[1]};
}

// Compared by distance within a tolerance rather than exactly, since smoothed and rotated
// positions carry float rounding.
bool near(QPointF a, QPointF b, double tolerance = 1e-4)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tolerance;
}

// ---- Smoothing and vertices

TEST(GpuGeometry, SmoothingKeepsShortListsAndSamplesFiveTimesPerInnerStretch)
{
    // Empty, one-point and two-point lists come back unchanged.
    for (const QList<QPointF>& points : {QList<QPointF>{}, QList<QPointF>{{1, 2}}, QList<QPointF>{{1, 2}, {3, 4}}})
        EXPECT_EQ(GpuGeometry::applyCatmullRomSmoothing(points), points);

    for (int n : {3, 4, 10}) {
        QList<QPointF> points;
        for (int i = 0; i < n; ++i)
            points.append({i * 10.0, (i % 2) * 7.0});
        const QList<QPointF> smooth = GpuGeometry::applyCatmullRomSmoothing(points);
        // n points give 5n − 8 samples: 3 give 7, 4 give 12 and 10 give 42. The first and last
        // points are kept exactly.
        EXPECT_EQ(smooth.size(), 5 * n - 8) << n << " points";
        EXPECT_EQ(smooth.first(), points.first());
        EXPECT_EQ(smooth.last(), points.last());
    }

    // A, A, three inner samples, B, C; the inner ones on the curve with A doubled as the first control.
    const QPointF a(0, 0), b(10, 10), c(20, 0);
    const QList<QPointF> smooth = GpuGeometry::applyCatmullRomSmoothing({a, b, c});
    ASSERT_EQ(smooth.size(), 7);
    EXPECT_EQ(smooth.at(0), a);
    EXPECT_TRUE(near(smooth.at(1), a));
    EXPECT_TRUE(near(smooth.at(5), b));
    EXPECT_EQ(smooth.at(6), c);
    const double t = 0.5;
    // The Catmull-Rom cubic at t = 0.5, 0.5·(2P1 + (P2 − P0)t + (2P0 − 5P1 + 4P2 − P3)t² + (−P0 +
    // 3P1 − 3P2 + P3)t³), with P0 = P1 = A, P2 = B and P3 = C.
    const QPointF mid = 0.5
        * (2.0 * a + (b - a) * t + (2.0 * a - 5.0 * a + 4.0 * b - c) * t * t
            + (-a + 3.0 * a - 3.0 * b + c) * t * t * t);
    EXPECT_TRUE(near(smooth.at(3), mid));
}

TEST(GpuGeometry, RibbonIsFourVerticesPerSegmentAroundTheCentreLine)
{
    EXPECT_TRUE(GpuGeometry::createSmoothPath({}).isEmpty());
    // Points that are all equal leave no segment with a direction, so no vertices are made.
    EXPECT_TRUE(GpuGeometry::createSmoothPath({{5, 5}, {5, 5}, {5, 5}, {5, 5}}).isEmpty()) << "all points equal";

    const QList<GpuVertex> two = GpuGeometry::createSmoothPath({{0, 0}, {10, 0}});
    // Each vertex is a position, then a texture coordinate. The sides sit one point below and
    // above the line, a width of 2. u runs across the ribbon and v along it, from 0 to 1.
    const QList<GpuVertex> expected{{{0, -1}, {0, 0}}, {{0, 1}, {1, 0}}, {{10, -1}, {0, 1}}, {{10, 1}, {1, 1}}};
    EXPECT_EQ(two, expected);

    // Smoothing gives A, A, three inner samples, B and C. With B equal to C, the first and last
    // segments are empty, so four quads remain. On the next line only the first segment is empty,
    // so there are five.
    EXPECT_EQ(GpuGeometry::createSmoothPath({{0, 0}, {10, 0}, {10, 0}}).size(), 4 * 4)
        << "seven smoothed points; the repeated ones add no quad";
    EXPECT_EQ(GpuGeometry::createSmoothPath({{0, 0}, {10, 10}, {20, 0}}).size(), 5 * 4);

    // Every quad's sides lie one point either side of its segment.
    const QList<GpuVertex> curve = GpuGeometry::createSmoothPath({{0, 0}, {30, 20}, {60, -10}, {90, 40}});
    ASSERT_EQ(curve.size() % 4, 0);
    // In each quad, vertices 0 and 1 are the two sides at one end and vertices 2 and 3 the sides
    // at the other, 2 apart each.
    for (qsizetype q = 0; q < curve.size(); q += 4) {
        EXPECT_NEAR(
            std::hypot(at(curve[q + 1]).x() - at(curve[q]).x(), at(curve[q + 1]).y() - at(curve[q]).y()), 2.0, 1e-4);
        EXPECT_NEAR(
            std::hypot(at(curve[q + 3]).x() - at(curve[q + 2]).x(), at(curve[q + 3]).y() - at(curve[q + 2]).y()), 2.0,
            1e-4);
    }
}

TEST(GpuGeometry, OnePointIsTheSeventeenVertexRimOfADot)
{
    const QList<GpuVertex> dot = GpuGeometry::createSmoothPath({{40, 30}});
    // One point becomes a closed rim of 17 vertices. It starts at angle zero to the right of the
    // centre, (40 + 2, 30), and ends where it began.
    ASSERT_EQ(dot.size(), 17);
    EXPECT_TRUE(near(at(dot.first()), at(dot.last())));
    EXPECT_EQ(at(dot.first()), QPointF(42, 30));
    for (const GpuVertex& v : dot) {
        const QPointF d = at(v) - QPointF(40, 30);
        EXPECT_NEAR(std::hypot(d.x(), d.y()), GpuGeometry::kDotRadius, 1e-5);
        // Texture coordinates map the rim into the unit square, centred at (0.5, 0.5), by dividing
        // the offset by the radius of 2.
        EXPECT_NEAR(v.texCoord[0], 0.5 + 0.5 * d.x() / 2.0, 1e-5);
        EXPECT_NEAR(v.texCoord[1], 0.5 + 0.5 * d.y() / 2.0, 1e-5);
    }
    // A circle of radius 5 elsewhere has the same 17 vertices.
    EXPECT_EQ(GpuGeometry::createCircleVertices({0, 0}, 5).size(), 17);
}

// ---- Points and the frame's pixels

TEST(GpuGeometry, PixelRectCoversEveryTouchedPixelAndStaysInTheFrame)
{
    // Point rectangles are scaled by the device pixel ratio, widened outward to whole pixels and
    // clipped to the frame. For example, x 10.25..40.25 becomes pixels 10..41 (width 31), and y
    // 20.5..60.5 becomes 20..61 (height 41).
    const QSize frame(320, 240);
    const struct {
        const char* name;
        QRectF points;
        double dpr;
        QRect pixels;
    } cases[] = {
        {"whole points", {10, 20, 30, 40}, 1.0, {10, 20, 30, 40}},
        {"partly covered pixels count", {10.25, 20.5, 30, 40}, 1.0, {10, 20, 31, 41}},
        {"twice the pixels", {10, 20, 30, 40}, 2.0, {20, 40, 60, 80}},
        {"fractional ratio", {10, 10, 10, 10}, 1.5, {15, 15, 15, 15}},
        {"clipped at the top left", {-5, -5, 20, 20}, 1.0, {0, 0, 15, 15}},
        {"clipped at the bottom right", {310, 230, 20, 20}, 1.0, {310, 230, 10, 10}},
        {"clipped at ratio 2", {150, 110, 20, 20}, 2.0, {300, 220, 20, 20}},
        {"outside", {400, 300, 10, 10}, 1.0, {}},
    };
    for (const auto& c : cases) {
        const QRect got = GpuGeometry::pixelRect(c.points, c.dpr, frame);
        // An empty result is checked only for being empty, since the position of an empty QRect is
        // not pinned.
        if (c.pixels.isEmpty())
            EXPECT_TRUE(got.isEmpty()) << c.name;
        else
            EXPECT_EQ(got, c.pixels) << c.name;
    }
}

TEST(GpuGeometry, PointRectIsThePixelsBackInPoints)
{
    const struct {
        QRect pixels;
        double dpr;
        QVector4D points;
    } cases[] = {
        {{10, 20, 30, 40}, 1.0, {10, 20, 30, 40}},
        {{20, 40, 60, 80}, 2.0, {10, 20, 30, 40}},
        {{15, 15, 15, 15}, 1.5, {10, 10, 10, 10}},
    };
    // Divides the pixel rectangle by the ratio and returns x, y, width and height in a vector. For
    // example, 15 / 1.5 = 10.
    for (const auto& c : cases)
        EXPECT_EQ(GpuGeometry::pointRect(c.pixels, c.dpr), c.points) << c.dpr;

    // The pixels a rectangle touches, back in points, hold the rectangle.
    const QRectF points(10.3, 20.7, 33.1, 5.2);
    for (double dpr : {1.0, 1.25, 2.0}) {
        // pixelRect rounds outward, so the round trip can only grow the rectangle, and the result
        // must hold the original.
        const QVector4D back = GpuGeometry::pointRect(GpuGeometry::pixelRect(points, dpr, {1000, 1000}), dpr);
        EXPECT_TRUE(QRectF(back.x(), back.y(), back.z(), back.w()).contains(points)) << dpr;
    }
}

TEST(GpuGeometry, BottomUpRowsCountFromTheFramesBottom)
{
    const struct {
        QRect pixels;
        int bottomUp;
    } cases[] = {
        {{0, 0, 320, 240}, 0}, // the whole frame
        {{0, 0, 10, 10}, 230}, // the top rows are the last ones
        {{0, 230, 10, 10}, 0},
        {{5, 100, 10, 1}, 139},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GpuGeometry::bottomUpY(c.pixels, 240), c.bottomUp) << c.pixels.y() << "+" << c.pixels.height();
}

} // namespace
