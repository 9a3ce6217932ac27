/*
 * Tests the spotlight overlay's painting at several centres, radii and pixel ratios. Each pixel
 * must be black, with the alpha that dimAlphaAt gives for its distance from the centre rounded to
 * device pixels. Painting the canvas in uneven clipped parts must give exactly the same bytes as
 * one full paint.
 */
#include "ui/SpotlightOverlay.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

struct SpotCase {
    const char* name;
    QPointF center;
    double radius;
    double pixelRatio;
};

const SpotCase kSpotCases[] = {
    {"small, inside", {400, 300}, 180, 1},
    {"wide, off the left edge", {10, 300}, 720, 1},
    {"widest, by a corner", {795, 4}, 1800, 1},
    {"centre off the canvas", {-50, 620}, 90, 1},
    {"tiny", {200.5, 100.5}, 3, 1},
    {"ratio 2", {400.4, 299.6}, 180, 2},
    {"ratio 1.5", {123.3, 456.7}, 300, 1.5},
};

constexpr QSize kCanvas(800, 600);

// The image is sized in device pixels and starts transparent, so every alpha read later comes from
// the overlay alone.
QImage canvas(double pixelRatio)
{
    QImage image(kCanvas * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

// Every pixel is the dim's alpha at its centre's distance from the rounded centre, within
// rounding, on both sides of the hole's square and of each strip painted; and uneven parts,
// each clipped to itself as a repaint is, add up to the whole.
TEST(SpotlightOverlay, PixelsFollowTheDimAndPartsMatchTheWhole)
{
    for (const SpotCase& c : kSpotCases) {
        SCOPED_TRACE(c.name);
        const SpotlightOverlay spot{c.center, c.radius};
        QImage whole = canvas(c.pixelRatio);
        {
            QPainter painter(&whole);
            spot.paint(painter, QRectF(QPointF(), kCanvas));
        }
        QImage parts = canvas(c.pixelRatio);
        {
            QPainter painter(&parts);
            // The cuts are uneven, and 397..398 makes a part one pixel wide.
            const int xs[] = {0, 131, 397, 398, 800}, ys[] = {0, 77, 301, 600};
            for (int i = 0; i + 1 < int(std::size(ys)); ++i)
                for (int j = 0; j + 1 < int(std::size(xs)); ++j) {
                    // QRect's two-corner form includes both corners, hence the minus one.
                    const QRect part(QPoint(xs[j], ys[i]), QPoint(xs[j + 1] - 1, ys[i + 1] - 1));
                    painter.setClipRect(part);
                    spot.paint(painter, part);
                }
        }
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            differing += std::memcmp(parts.constScanLine(y), whole.constScanLine(y), size_t(whole.width()) * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows";

        // An overlay at the origin with the radius in device pixels serves only to look up the
        // expected alpha for a device-pixel distance.
        const SpotlightOverlay device{{}, c.radius * c.pixelRatio};
        const double cx = std::lround(c.center.x() * c.pixelRatio), cy = std::lround(c.center.y() * c.pixelRatio);
        int worst = 0, inexact = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb pixel = reinterpret_cast<const QRgb*>(whole.constScanLine(y))[x];
                ASSERT_EQ(pixel & 0xffffff, 0u) << "black at " << x << ", " << y;
                // Each pixel is measured from its centre, half a pixel in from its corner.
                const long expected = std::lround(255 * device.dimAlphaAt(std::hypot(x + 0.5 - cx, y + 0.5 - cy)));
                const int off = int(std::abs(qAlpha(pixel) - expected));
                worst = std::max(worst, off);
                inexact += off != 0;
            }
        EXPECT_LE(worst, 1);
        // At most one pixel in a thousand may be off, and by no more than one step.
        EXPECT_LE(inexact, whole.width() * whole.height() / 1000) << "only where a distance meets a step";
    }
}

} // namespace
