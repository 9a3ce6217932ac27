/*
 * Tests BandedLayerPainter, which paints a range of drawing elements into a layer in horizontal
 * bands on several threads. Its output is compared with a reference painted on one thread through
 * ElementPainter. Exact equality is required except where a pixel ratio lets Qt's rasteriser
 * differ slightly. Further tests cover ranges that split the work, run past the end or hold
 * nothing, a null layer, and how bandsFor picks a band count.
 */
#include "render/BandedLayerPainter.h"
#include "render/AlphaDifference.h"
#include "render/ElementPainter.h"
#include "render/ScatteredDrawing.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage blankLayer(double dpr)
{
    // The logical size stays 400 by 300; the pixel size scales, e.g. 600 by 450 at a ratio of 1.5.
    QImage layer(QSize(400, 300) * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    return layer;
}

QImage paintedOnOneThread(const QList<DrawingElement>& elements, double dpr)
{
    QImage layer = blankLayer(dpr);
    QPainter painter(&layer);
    // The reference uses antialiasing and the same empty QDateTime, so the banded result can only
    // match if it paints the same way.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DrawingElement& e : elements)
        ElementPainter::paintElement(painter, e, QDateTime());
    return layer;
}

struct BandCase {
    int bands;
    double dpr;
    // When false, a small alpha difference is allowed instead of equality.
    bool exact = true;
};

class BandedLayer : public ::testing::TestWithParam<BandCase> { };

TEST_P(BandedLayer, BandsPaintWhatOneThreadPaints)
{
    const QList<DrawingElement> elements = scatteredDrawing(300);
    QImage banded = blankLayer(GetParam().dpr);
    BandedLayerPainter::paint(banded, elements, 0, elements.size(), QDateTime(), GetParam().bands);
    EXPECT_EQ(banded.devicePixelRatio(), GetParam().dpr);
    const QImage reference = paintedOnOneThread(elements, GetParam().dpr);
    if (GetParam().exact) {
        EXPECT_EQ(banded, reference);
        return;
    }
    // At some pixel ratios Qt's rasteriser gives a few levels of alpha more or less on a thread
    // other than the main one; nothing an eye tells apart.
    const AlphaDifference difference(banded, reference);
    EXPECT_LE(difference.largest, 12);
    EXPECT_LT(difference.share, 0.01);
}

// Odd band counts leave a short last band; more bands than rows leaves a band a row high.
INSTANTIATE_TEST_SUITE_P(Counts, BandedLayer,
    ::testing::Values(BandCase{1, 1.0}, BandCase{2, 1.0}, BandCase{3, 1.0}, BandCase{4, 1.0}, BandCase{7, 1.0},
        BandCase{4, 2.0, false}, BandCase{3, 1.5}, BandCase{1000, 1.0}));

TEST(BandedLayerPainter, PaintsOnlyItsRangeOverWhatTheLayerHolds)
{
    const QList<DrawingElement> elements = scatteredDrawing(40);
    QImage layer = blankLayer(1.0);
    BandedLayerPainter::paint(layer, elements, 0, 20, QDateTime(), 4);
    // Two consecutive ranges painted in turn give the same picture as painting all 40 at once, and
    // an end past the list stops at its last element.
    BandedLayerPainter::paint(layer, elements, 20, 1000, QDateTime(), 4); // past the end: up to it
    EXPECT_EQ(layer, paintedOnOneThread(elements, 1.0));

    QImage untouched = blankLayer(1.0);
    // A range of no length and one wholly past the 40 elements both leave the layer blank.
    BandedLayerPainter::paint(untouched, elements, 30, 30, QDateTime(), 4);
    BandedLayerPainter::paint(untouched, elements, 50, 60, QDateTime(), 4);
    EXPECT_EQ(untouched, blankLayer(1.0)) << "an empty range paints nothing";
    QImage none;
    // A null image stays null.
    BandedLayerPainter::paint(none, elements, 0, 40, QDateTime(), 4);
    EXPECT_TRUE(none.isNull()) << "no layer, no work";
}

TEST(BandedLayerPainter, SmallDrawingsStayOnOneThread)
{
    // Fewer than kMinimumElements elements always get one band; at the threshold it is at least
    // one and never more than kMaximumBands.
    EXPECT_EQ(BandedLayerPainter::bandsFor(0), 1);
    EXPECT_EQ(BandedLayerPainter::bandsFor(BandedLayerPainter::kMinimumElements - 1), 1);
    EXPECT_GE(BandedLayerPainter::bandsFor(BandedLayerPainter::kMinimumElements), 1);
    EXPECT_LE(BandedLayerPainter::bandsFor(100000), BandedLayerPainter::kMaximumBands);
}

} // namespace
