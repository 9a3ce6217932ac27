/*
 * Tests the shared drop-shadow image cache and the per-owner HeldShadow by painting shapes into
 * offscreen images and reading the cache's byte and entry counters. The fixture empties the static
 * cache before and after each test, so counts start at zero and no test's images affect another's
 * assertions. paintShadows plays the part of repeated paint events: it draws into one painter and
 * passes the index, so a test can change the size on each call. The held-shadow test compares
 * HeldShadow's byte count with one freshly rendered image to show it keeps only its latest size
 * and nothing in the shared cache.
 */
#include "ui/DropShadow.h"
#include "ui/HeldShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rounded rectangle at the origin with 3-unit corners; tests vary the width or height to make each
// call a new size, and translate it to check that position alone does not cause a new render.
QPainterPath box(double width, double height)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), 3, 3);
    return path;
}

// Paints each shape's shadow into a small image, as a widget's paint event would.
void paintShadows(const std::function<void(QPainter&, int)>& each, int count)
{
    QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    for (int i = 0; i < count; ++i)
        each(painter, i);
}

class DropShadowTest : public ::testing::Test {
protected:
    // Clearing in both constructor and destructor keeps the static cache's counters local to one
    // test, whatever order the tests run in.
    DropShadowTest() { DropShadow::clearCache(); }
    ~DropShadowTest() override { DropShadow::clearCache(); }
};

TEST_F(DropShadowTest, TheCacheHoldsAFewMegabytesWhateverTheSizesDrawn)
{
    // A panel dragged larger a point at a time: every size a new image of about a megabyte.
    const QColor color(0, 0, 0, 90);
    // Widths 500 to 507 by 400, blur 8, offset (0,3): the byte limit must hold and fewer than six
    // of the eight images may remain, so some entries have to be dropped as new ones arrive.
    paintShadows([&](QPainter& p, int i) { DropShadow::paint(p, box(500 + i, 400), color, 8, {0, 3}); }, 8);
    EXPECT_LE(DropShadow::cachedBytes(), DropShadow::kCacheBytes);
    EXPECT_GE(DropShadow::cachedCount(), 1);
    EXPECT_LT(DropShadow::cachedCount(), 6);

    // Small shadows, the buttons', are many and all stay.
    DropShadow::clearCache();
    // Forty sizes from 20x20 to 59x20 with blur 6; a count of exactly 40 means no entry is dropped
    // while the total stays under kCacheBytes.
    paintShadows([&](QPainter& p, int i) { DropShadow::paint(p, box(20 + i, 20), color, 6); }, 40);
    EXPECT_EQ(DropShadow::cachedCount(), 40);
}

TEST_F(DropShadowTest, AShadowLargerThanTheWholeCacheIsDrawnButNotKept)
{
    QImage target(1400, 1100, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    // A 1300x1000 shape moved 40 into a 1400x1100 target; its shadow image is expected to exceed
    // the whole cache, so the count stays 0 while the pixels are still drawn.
    DropShadow::paint(painter, box(1300, 1000).translated(40, 40), QColor(0, 0, 0, 200), 8);
    painter.end();
    EXPECT_EQ(DropShadow::cachedCount(), 0);
    // (700,550) lies under the shape's middle with colour alpha 200, so it must come out mostly
    // opaque; (2,2) is 38 points outside the shape, far past a blur of 8.
    EXPECT_GT(qAlpha(target.pixel(700, 550)), 150) << "under the shape's middle";
    EXPECT_EQ(qAlpha(target.pixel(2, 2)), 0) << "beyond the blur's reach";
}

TEST_F(DropShadowTest, AHeldShadowIsMadeOncePerSizeAndKeepsOnlyTheLatest)
{
    HeldShadow held;
    const QColor color(0, 0, 0, 90);
    // Five repaints at 300x200 must render only once; renders() counts actual image renders, not
    // paint calls.
    paintShadows([&](QPainter& p, int) { held.paint(p, box(300, 200), color, 8); }, 5);
    EXPECT_EQ(held.renders(), 1) << "repaints at one size reuse the image";
    // Moved, it looks the same.
    paintShadows([&](QPainter& p, int) { held.paint(p, box(300, 200).translated(30, 7), color, 8); }, 1);
    EXPECT_EQ(held.renders(), 1);

    // Ten new sizes, 301x201 through 310x210, add one render each: 1 + 10 = 11.
    paintShadows([&](QPainter& p, int i) { held.paint(p, box(301 + i, 201 + i), color, 8); }, 10);
    EXPECT_EQ(held.renders(), 11);
    // One directly rendered image at the last size, 310x210, gives the expected byte count, so
    // equality shows no earlier size is still held.
    EXPECT_EQ(held.bytes(), DropShadow::render(box(310, 210), color, 8, 1).sizeInBytes()) << "the latest size only";
    EXPECT_EQ(DropShadow::cachedCount(), 0) << "nothing of it in the shared cache";

    // Nothing to show, nothing made.
    paintShadows([&](QPainter& p, int) { held.paint(p, QPainterPath(), color, 8); }, 1);
    // An empty path and a fully transparent colour both leave the count at 11: with nothing
    // visible, no image is made.
    paintShadows([&](QPainter& p, int) { held.paint(p, box(10, 10), Qt::transparent, 8); }, 1);
    EXPECT_EQ(held.renders(), 11);
}

} // namespace
