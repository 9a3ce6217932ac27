/*
 * Tests LayerAhead, which paints a drawing's layer on another thread after start() and hands it
 * over through take(). take() succeeds only for a list that begins with the very elements it was
 * given, at the same device size and pixel ratio. Each test starts a painting and then checks what
 * take() and isPending() report. The handed-over image must match one painted here with
 * BandedLayerPainter, any mismatch drops the layer for good, a second start() replaces the first,
 * and empty input starts nothing.
 */
#include "render/LayerAhead.h"
#include "render/AlphaDifference.h"
#include "render/BandedLayerPainter.h"
#include "render/ScatteredDrawing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Logical window size; each test multiplies it by the ratio to get device pixels, so ratio 2 gives
// 800 by 600.
constexpr QSize kPixels(400, 300);

// Paints on this thread into a transparent premultiplied image of the given device pixels, giving
// the reference the handed-over layer is compared with; the range 0 to elements.size() covers the
// whole list.
QImage paintedHere(const QList<DrawingElement>& elements, QSize pixels, double dpr)
{
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    BandedLayerPainter::paint(layer, elements, 0, elements.size(), QDateTime());
    return layer;
}

// The same fields, in elements of their own: what a second read of the same file gives.
QList<DrawingElement> copies(const QList<DrawingElement>& elements)
{
    // Each element is rebuilt from its fields, so the values match but the elements are not the
    // ones the layer was painted of; the "equal copies" case expects take() to refuse them.
    QList<DrawingElement> result;
    for (const DrawingElement& e : elements)
        result.append(DrawingElement(e.fields()));
    return result;
}

TEST(LayerAhead, TheDrawingItWasPaintedOfTakesItOnce)
{
    const QList<DrawingElement> drawing = scatteredDrawing(300);
    // Runs at a plain and at a doubled pixel ratio; at 2 the layer is 800 by 600 device pixels.
    for (const double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        LayerAhead ahead;
        ahead.start(drawing, kPixels * dpr, dpr, QDateTime());
        EXPECT_TRUE(ahead.isPending());
        // A stroke drawn after the load and before the first show: the layer holds the rest.
        QList<DrawingElement> grown = drawing;
        // The appended element lies past the painted ones, yet take() still accepts the list, and
        // count tells the caller how many leading elements the image holds: here 300 of 301.
        grown.append(scatteredDrawing(1));
        auto taken = ahead.take(grown, kPixels * dpr, dpr);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->count, drawing.size());
        EXPECT_EQ(taken->image.devicePixelRatio(), dpr);
        const QImage reference = paintedHere(drawing, kPixels * dpr, dpr);
        // At ratio 1 the images must match exactly; at ratio 2 no pixel's alpha may differ by more
        // than 12 and the differing share must stay below 0.01.
        if (dpr == 1.0) {
            EXPECT_EQ(taken->image, reference);
        } else {
            // Qt's rasteriser may give a few levels of alpha more or less on another thread.
            const AlphaDifference difference(taken->image, reference);
            EXPECT_LE(difference.largest, 12);
            EXPECT_LT(difference.share, 0.01);
        }
        EXPECT_FALSE(ahead.isPending());
        // A successful take() also ends the pending state, so asking again with the same arguments
        // yields nothing.
        EXPECT_FALSE(ahead.take(grown, kPixels * dpr, dpr).has_value()) << "handed over once";
    }
}

TEST(LayerAhead, AnyOtherDrawingOrGeometryLetsTheLayerGo)
{
    // Each case changes one thing from what start() was given: the drawing, through a function, or
    // the window size or the pixel ratio, whose defaults keep the original geometry.
    struct Case {
        const char* name;
        std::function<QList<DrawingElement>(const QList<DrawingElement>&)> drawing;
        QSize pixels = kPixels;
        double dpr = 1.0;
    };
    const auto same = [](const QList<DrawingElement>& d) { return d; };
    const std::vector<Case> cases{
        {"equal copies: the file read again", copies},
        {"one element moved",
            [](QList<DrawingElement> d) {
                // edit() gives element 7 fields of its own, and its first point is shifted by (5,
                // 5).
                d[7].edit().points.first() += QPointF(5, 5);
                return d;
            }},
        {"an element gone", [](const QList<DrawingElement>& d) { return d.first(d.size() - 1); }},
        {"another drawing first", [](const QList<DrawingElement>& d) { return scatteredDrawing(1) + d; }},
        {"a larger window", same, QSize(500, 300)},
        {"another pixel ratio", same, kPixels, 1.5},
    };
    const QList<DrawingElement> drawing = scatteredDrawing(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerAhead ahead;
        ahead.start(drawing, kPixels, 1.0, QDateTime());
        // Every mismatch makes take() return nothing and discards the painting, as the next two
        // checks show: even the exact original arguments then find nothing.
        EXPECT_FALSE(ahead.take(c.drawing(drawing), c.pixels, c.dpr).has_value());
        EXPECT_FALSE(ahead.isPending());
        EXPECT_FALSE(ahead.take(drawing, kPixels, 1.0).has_value()) << "dropped, not kept for later";
    }
}

TEST(LayerAhead, ChangesWhilePaintingLeaveThePaintedCopyAlone)
{
    // 2000 elements keep the painting thread busy while this thread edits.
    QList<DrawingElement> drawing = scatteredDrawing(2000);
    // loaded shares its elements with drawing when start() is called; every tenth element of
    // drawing is then edited, and the image must still equal loaded painted here.
    const QList<DrawingElement> loaded = drawing;
    LayerAhead ahead;
    ahead.start(loaded, kPixels, 1.0, QDateTime());
    // The drawing changes on this thread while the other one paints: its elements get fields of
    // their own, and what was loaded stays as it was.
    for (qsizetype i = 0; i < drawing.size(); i += 10)
        drawing[i].edit().points.append(QPointF(1, 1));
    auto taken = ahead.take(loaded, kPixels, 1.0);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->image, paintedHere(loaded, kPixels, 1.0));
}

TEST(LayerAhead, StartingAgainOrLettingGoMidwayStopsTheFirstPainting)
{
    // 20000 elements at ratio 2, so the first painting is still running when start() is called
    // again.
    const QList<DrawingElement> first = scatteredDrawing(20000);
    const QList<DrawingElement> second = scatteredDrawing(300);
    LayerAhead ahead;
    ahead.start(first, kPixels * 2, 2.0, QDateTime());
    // The second start() replaces the first, so asking for the first drawing finds nothing.
    ahead.start(second, kPixels, 1.0, QDateTime());
    EXPECT_FALSE(ahead.take(first, kPixels * 2, 2.0).has_value());

    // Same sequence, now taking the second drawing: its layer is complete and equal to a reference
    // painted here.
    ahead.start(first, kPixels * 2, 2.0, QDateTime());
    ahead.start(second, kPixels, 1.0, QDateTime());
    auto taken = ahead.take(second, kPixels, 1.0);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->image, paintedHere(second, kPixels, 1.0));

    {
        LayerAhead gone;
        gone.start(first, kPixels * 2, 2.0, QDateTime());
        EXPECT_TRUE(gone.isPending());
    } // its destructor stops the painting and waits for the thread
}

TEST(LayerAhead, NothingToPaintStartsNothing)
{
    LayerAhead ahead;
    // An empty drawing, and then an empty size, each leave nothing pending.
    ahead.start({}, kPixels, 1.0, QDateTime());
    EXPECT_FALSE(ahead.isPending());
    ahead.start(scatteredDrawing(10), QSize(), 1.0, QDateTime());
    EXPECT_FALSE(ahead.isPending());
}

} // namespace
