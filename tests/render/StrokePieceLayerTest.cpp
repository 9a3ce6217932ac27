/*
 * Tests StrokePieceLayer, which stamps a stroke piece by piece into a layer sized by setGeometry
 * and paints it with draw() at an opacity. Strokes stamped from ElementPainter::smoothedPiece are
 * compared with QPainter stroking the whole smoothedPath. Single pieces are checked pixel by pixel
 * against their exact distance to the curve. The moving piece and clear() are checked against
 * before-and-after images.
 */
#include "render/StrokePieceLayer.h"
#include "render/AlphaDifference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Logical layer size; device pixels are this times the ratio.
constexpr QSize kLayerSize(160, 100);
const QColor kColour(30, 144, 255);

// A wavy stroke with points 3 apart, as a pointer gives them.
QList<QPointF> wave(double amplitude)
{
    QList<QPointF> points;
    for (int i = 0; i < 40; ++i)
        points.append(QPointF(20 + i * 3.0, 50 + amplitude * std::sin(i * 0.2)));
    return points;
}

QImage blank(double dpr)
{
    QImage image(kLayerSize * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Stamps pieces 1 through size - 1, one for each pair of neighbouring points, then draws the layer
// over a blank image of the same ratio at the given opacity.
QImage layered(const QList<QPointF>& points, double width, double dpr, double opacity = 1.0)
{
    StrokePieceLayer layer;
    layer.setGeometry(kLayerSize * dpr, dpr);
    for (qsizetype piece = 1; piece < points.size(); ++piece)
        layer.stamp(ElementPainter::smoothedPiece(points, piece), width, kColour);
    QImage image = blank(dpr);
    QPainter painter(&image);
    layer.draw(painter, QRectF(QPointF(0, 0), kLayerSize), opacity);
    return image;
}

// Reference image: the whole smoothed path stroked once, antialiased, with round caps and joins.
QImage stroked(const QList<QPointF>& points, double width, double dpr)
{
    QImage image = blank(dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(
        ElementPainter::smoothedPath(points), QPen(kColour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return image;
}

TEST(StrokePieceLayer, PiecesLookLikeQPaintersStrokeOfTheWholeCurve)
{
    struct Case {
        double width, amplitude, dpr;
    };
    // Widths from 2 to 20 and ratios 1, 1.5 and 2; for each, no pixel's alpha may be off by more
    // than 56, and the differing share must stay below 0.05.
    for (const Case c : {Case{2, 20, 1}, Case{3, 30, 1}, Case{3, 30, 2}, Case{8, 10, 1}, Case{20, 30, 1.5}}) {
        const QList<QPointF> points = wave(c.amplitude);
        const AlphaDifference d(layered(points, c.width, c.dpr), stroked(points, c.width, c.dpr));
        SCOPED_TRACE(testing::Message() << "width " << c.width << " dpr " << c.dpr);
        // Only the edge ramp may differ, and by little: no gap, no seam, nothing out of place.
        EXPECT_LE(d.largest, 56);
        EXPECT_LT(d.share, 0.05);
    }
}

// Device pixels from the pixel's centre to the piece's curve, by dense sampling.
double pixelsToCurve(const ElementPainter::Piece& piece, QPointF centre, double dpr)
{
    // Samples 4001 evenly spaced t from 0 to 1, on the quadratic Bézier through start, bend and
    // end or on the straight segment when curved is false, and keeps the least distance, scaled by
    // dpr into device pixels.
    double nearest = std::numeric_limits<double>::max();
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0;
        const QPointF on = piece.curved
            ? (1 - t) * (1 - t) * piece.start + 2 * (1 - t) * t * piece.bend + t * t * piece.end
            : piece.start + (piece.end - piece.start) * t;
        nearest = std::min(nearest, std::hypot(on.x() - centre.x(), on.y() - centre.y()) * dpr);
    }
    return nearest;
}

TEST(StrokePieceLayer, EveryPixelWithinThePiecesReachIsPaintedAndNoneBeyond)
{
    struct Case {
        ElementPainter::Piece piece;
        double width, dpr;
    };
    // Ends on whole and half pixels, where a pixel's centre lies right at the reach.
    const Case cases[] = {
        {{{20, 20}, {20, 20}, {30, 20}, false}, 3, 1},
        {{{20.5, 20.5}, {20.5, 20.5}, {20.5, 31.5}, false}, 2, 1},
        {{{20, 20}, {20, 20}, {27, 29}, false}, 3, 1.5},
        {{{20, 20}, {20, 20}, {20, 20}, false}, 5, 2},
        {{{20, 40}, {35, 20}, {50, 40}, true}, 3, 1},
        {{{20.25, 40.5}, {30, 35}, {42, 40.5}, true}, 7.5, 1.5},
    };
    for (const Case& c : cases) {
        StrokePieceLayer layer;
        layer.setGeometry(kLayerSize * c.dpr, c.dpr);
        layer.stamp(c.piece, c.width, kColour);
        QImage image = blank(c.dpr);
        {
            QPainter painter(&image);
            layer.draw(painter, QRectF(QPointF(0, 0), kLayerSize), 1.0);
        }
        // Coverage falls to nothing over the outer half pixel; the chords stray 0.05 from the curve.
        const double reach = c.width / 2 * c.dpr + 0.5;
        int inside = 0, outside = 0;
        // Box around start, end and bend, widened on each side by 3 plus the width's whole part in
        // logical units (width 7.5 adds 10); it is then scanned in device pixels.
        const QRect around = QRectF(c.piece.start, c.piece.end)
                                 .normalized()
                                 .united(QRectF(c.piece.bend, QSizeF(0, 0)))
                                 .toAlignedRect()
                                 .adjusted(-3 - int(c.width), -3 - int(c.width), 3 + int(c.width), 3 + int(c.width));
        // The top-left pixel lies well away from every case's piece, so it must stay transparent.
        EXPECT_EQ(image.pixel(0, 0), 0u) << "nothing far off";
        for (int y = int(around.top() * c.dpr); y <= int(around.bottom() * c.dpr); ++y)
            for (int x = int(around.left() * c.dpr); x <= int(around.right() * c.dpr); ++x) {
                const double d = pixelsToCurve(c.piece, QPointF(x + 0.5, y + 0.5) / c.dpr, c.dpr);
                const int alpha = qAlpha(image.pixel(x, y));
                if (d < reach - 0.1) {
                    ++inside;
                    EXPECT_GT(alpha, 0) << "pixel " << x << "," << y << " at " << d << " width " << c.width;
                } else if (d > reach + 0.1) {
                    ++outside;
                    EXPECT_EQ(alpha, 0) << "pixel " << x << "," << y << " at " << d << " width " << c.width;
                }
            }
        // Both counts must be nonzero, so each case really tests the edge from both sides.
        EXPECT_GT(inside, 0);
        EXPECT_GT(outside, 0);
    }
}

TEST(StrokePieceLayer, ColourIsTheStrokesAndOpacityComesAtTheDraw)
{
    const QList<QPointF> points = wave(0);
    // A straight stroke of width 10 along y 50, drawn at opacity 0.4.
    const QImage image = layered(points, 10, 1.0, 0.4);
    // pixelColor gives unpremultiplied values, so red and blue must match the stroke's colour
    // within 2 even at partial alpha.
    const QColor middle = image.pixelColor(60, 50);
    EXPECT_NEAR(middle.alpha(), 102, 1); // 0.4 of full, once: pieces over pieces add nothing
    EXPECT_NEAR(middle.red(), kColour.red(), 2);
    EXPECT_NEAR(middle.blue(), kColour.blue(), 2);
    // 20 below the line and beyond its half width of 5, so this pixel must be empty.
    EXPECT_EQ(image.pixelColor(60, 70).alpha(), 0);
}

TEST(StrokePieceLayer, MovingPieceIsTakenBackToTheExactPixelsAndClearEmptiesTheLayer)
{
    const QList<QPointF> points = wave(30);
    StrokePieceLayer layer;
    layer.setGeometry(kLayerSize, 1.0);
    // Every piece but the last is stamped as a fixed piece, giving the before image.
    for (qsizetype piece = 1; piece < points.size() - 1; ++piece)
        layer.stamp(ElementPainter::smoothedPiece(points, piece), 6, kColour);
    auto picture = [&] {
        QImage image = blank(1.0);
        QPainter painter(&image);
        layer.draw(painter, QRectF(QPointF(0, 0), kLayerSize), 1.0);
        return image;
    };
    const QImage before = picture();
    // A straight moving piece from point 10 to (150, 95) must change the picture. takeBackMoving
    // must then restore it exactly, and clear() must leave it equal to a blank image.
    layer.stampMoving({points.at(10), points.at(10), QPointF(150, 95), false}, 6, kColour);
    EXPECT_NE(picture(), before);
    layer.takeBackMoving();
    EXPECT_EQ(picture(), before);
    layer.clear();
    EXPECT_EQ(picture(), blank(1.0));
}

} // namespace
