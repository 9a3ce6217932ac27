/*
 * Checks ElementPainter's look for each tool and its geometry helpers by painting single elements
 * into small transparent images and probing alpha and colour at chosen pixels. element() builds a
 * red DrawingElement with a fresh id stamped kNow, render() paints a list with antialiasing at a
 * given time, and stacked() predicts the alpha of translucent layers painted over each other. A
 * parameterised suite checks one inked and one clear pixel per tool; the other tests cover fill on
 * screen and through ExportPainter, dot spacing and clipping, laser fading, text placement, path
 * smoothing, arrow heads, and that paintBounds and paintReach hold everything painted.
 */
#include "render/ElementPainter.h"
#include "render/ExportPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// The time every element is stamped with; rendering at a later time ages lasers by the difference.
const QDateTime kNow(QDate(2026, 1, 2), QTime(3, 4, 5));
const QColor kRed(255, 0, 0);

// Red, thickness 6, fully opaque and unfilled unless the caller says otherwise.
DrawingElement element(
    DrawingTool tool, QList<QPointF> points, double thickness = 6, double opacity = 1, bool filled = false)
{
    ElementFields f;
    f.id = QUuid::createUuid();
    f.tool = tool;
    f.points = std::move(points);
    f.color = kRed;
    f.thickness = thickness;
    f.opacity = opacity;
    f.timestamp = kNow;
    f.isFilled = filled;
    return DrawingElement(std::move(f));
}

// Paints each element in order at the given time onto a transparent 200 by 200 image by default.
QImage render(const QList<DrawingElement>& elements, QDateTime now = kNow, QSize size = {200, 200})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Anti-aliased, so edge pixels carry partial alpha and exact-alpha checks probe well inside
    // the ink.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DrawingElement& e : elements)
        ElementPainter::paintElement(painter, e, now);
    return image;
}

// Alpha from 0 to 255.
int alphaAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).alpha();
}

// Alpha of colours laid over each other, each at its own alpha.
double stacked(std::initializer_list<double> alphas)
{
    // Multiplies the share of light each layer lets through: stacked({0.5, 0.5}) leaves 0.5 × 0.5
    // = 0.25 clear and returns 0.75.
    double clear = 1;
    for (double a : alphas)
        clear *= 1 - a;
    return 1 - clear;
}

struct PixelCase {
    const char* name;
    DrawingElement element;
    // A pixel on the element, where alpha and, for dense ink, red are checked.
    QPoint inked;
    double expectedAlpha; // 0..1 where the element lies
    QPoint clear; // a pixel the element must leave untouched
};

class ToolLook : public ::testing::TestWithParam<PixelCase> { };

TEST_P(ToolLook, InksWhereItLiesAndNowhereElse)
{
    const PixelCase& c = GetParam();
    const QImage image = render({c.element});
    const QColor ink = image.pixelColor(c.inked);
    // Within 0.02 of the expected alpha, about 5 of 255 levels.
    EXPECT_NEAR(ink.alphaF(), c.expectedAlpha, 0.02) << c.name;
    // Colour is checked only where alpha exceeds 0.05; near zero alpha a premultiplied pixel keeps
    // little colour precision.
    if (c.expectedAlpha > 0.05) {
        EXPECT_EQ(ink.red(), 255) << c.name;
    }
    EXPECT_EQ(alphaAt(image, c.clear.x(), c.clear.y()), 0) << c.name;
}

// Three points along y = 100 from x 20 to 180.
const QList<QPointF> kHorizontal{{20, 100}, {100, 100}, {180, 100}};

// Marker: four passes stack to 1 − 0.45 × 0.7 × 0.75 × 0.8 ≈ 0.811. Blur: five layers at opacity
// 0.6 times 0.35 down to 0.07 give about 0.496, and 9 points off the line only the outer layer at
// 0.042 remains. Dot pen at thickness 6 has its dots 24 apart from x 20, so 44 is inked and 32,
// halfway, is bare. Filled shapes show 0.3 alpha inside. Eraser, spotlight and one-point markers
// or shapes leave the pixel empty.
INSTANTIATE_TEST_SUITE_P(EveryTool, ToolLook,
    ::testing::Values(PixelCase{"pen", element(DrawingTool::pen, kHorizontal), {100, 100}, 1.0, {100, 106}},
        PixelCase{"pen dot", element(DrawingTool::pen, {{100, 100}}, 10), {100, 100}, 1.0, {100, 107}},
        PixelCase{"highlighter", element(DrawingTool::highlighter, kHorizontal, 6, 0.4), {100, 100}, 0.4, {100, 106}},
        PixelCase{"marker passes", element(DrawingTool::marker, kHorizontal, 6, 0.8), {100, 100},
            stacked({0.55, 0.3, 0.25, 0.2}), {100, 108}},
        PixelCase{"blur layers", element(DrawingTool::blurBrush, kHorizontal, 6, 0.6), {100, 100},
            stacked({0.6 * 0.35, 0.6 * 0.28, 0.6 * 0.21, 0.6 * 0.14, 0.6 * 0.07}), {100, 112}},
        PixelCase{"blur outer layer alone", element(DrawingTool::blurBrush, kHorizontal, 6, 0.6), {100, 109},
            0.6 * 0.07, {100, 112}},
        PixelCase{
            "dot pen on a dot", element(DrawingTool::dotPen, {{20, 100}, {180, 100}}, 6), {44, 100}, 1.0, {32, 100}},
        PixelCase{
            "rectangle outline", element(DrawingTool::rectangle, {{40, 40}, {160, 160}}), {40, 100}, 1.0, {100, 100}},
        PixelCase{"filled rectangle", element(DrawingTool::rectangle, {{40, 40}, {160, 160}}, 6, 1, true), {100, 100},
            0.3, {20, 20}},
        PixelCase{"filled ellipse", element(DrawingTool::ellipse, {{40, 40}, {160, 160}}, 6, 1, true), {100, 100}, 0.3,
            {45, 45}},
        PixelCase{"ellipse outline", element(DrawingTool::ellipse, {{40, 40}, {160, 160}}), {100, 40}, 1.0, {100, 100}},
        PixelCase{"filled triangle", element(DrawingTool::triangle, {{40, 40}, {160, 160}}, 6, 1, true), {100, 120},
            0.3, {50, 60}},
        PixelCase{"filled diamond", element(DrawingTool::diamond, {{40, 40}, {160, 160}}, 6, 1, true), {100, 100}, 0.3,
            {50, 50}},
        PixelCase{"shape outline ignores opacity", element(DrawingTool::diamond, {{40, 40}, {160, 160}}, 6, 0.5),
            {100, 41}, 1.0, {100, 100}},
        PixelCase{"line", element(DrawingTool::line, {{20, 50}, {90, 90}, {180, 100}}), {100, 75}, 1.0, {90, 90}},
        PixelCase{"arrow head", element(DrawingTool::arrow, {{20, 100}, {180, 100}}), {168, 104}, 1.0, {168, 115}},
        PixelCase{"eraser draws nothing", element(DrawingTool::eraser, kHorizontal), {100, 100}, 0, {100, 100}},
        PixelCase{"spotlight draws nothing", element(DrawingTool::spotlight, kHorizontal), {100, 100}, 0, {100, 100}},
        PixelCase{
            "one-point marker draws nothing", element(DrawingTool::marker, {{100, 100}}), {100, 100}, 0, {100, 100}},
        PixelCase{"one-point shape draws nothing", element(DrawingTool::rectangle, {{100, 100}}), {100, 100}, 0,
            {100, 100}}));

// Each tool's filled element, on screen and in a file: the inside is painted exactly for the
// tools that take the fill. The probe lies inside every shape and 12 points off the line.
TEST(ElementPainterTest, TheInsideIsFilledExactlyForTheToolsThatTakeFill)
{
    // Every tool is tried, so a tool that newly takes fill must have fillable set to pass.
    for (const DrawingToolInfo& info : kDrawingTools) {
        SCOPED_TRACE(rawValue(info.tool).toStdString());
        // Box from (10, 10) to (90, 70) at thickness 2, filled; the probe (50, 55) lies inside it.
        const DrawingElement filled = element(info.tool, {{10, 10}, {90, 70}}, 2, 1, true);
        EXPECT_EQ(alphaAt(render({filled}), 50, 55) > 0, info.fillable) << "on screen";
        QImage file(100, 100, QImage::Format_ARGB32_Premultiplied);
        file.fill(Qt::transparent);
        QPainter painter(&file);
        // The same element through the painter used for files.
        ExportPainter::paintElement(painter, filled);
        // Ends the painter before the image is read.
        painter.end();
        EXPECT_EQ(alphaAt(file, 50, 55) > 0, info.fillable) << "in a file";
    }
}

// Only the dots in the area are found, and they are exactly the full row's dots that lie there.
TEST(ElementPainterTest, DotsAreFoundOnlyWithinTheArea)
{
    // The image area used as the visible region.
    const QRectF area(0, 0, 200, 200);
    const struct {
        const char* name;
        QList<QPointF> points;
    } cases[] = {
        {"crossing", {{-300, 50}, {500, 120}}},
        {"curve in and out", {{-100, 10}, {100, 300}, {260, -40}, {90, 90}}},
        {"wholly inside", {{20, 20}, {180, 180}}},
        {"wholly outside", {{-500, -500}, {-20, -900}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected dots are the full row's dots filtered to the area, so clipping must keep
        // both their number and their positions.
        QList<QPointF> expected;
        for (const QPointF& p : ElementPainter::dotCentres(c.points, 10))
            if (area.contains(p))
                expected.append(p);
        // With the area given, the dots must match the filtered full row one for one, in order,
        // within 1e-6.
        const QList<QPointF> found = ElementPainter::dotCentres(c.points, 10, area);
        ASSERT_EQ(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found.at(i).x(), expected.at(i).x(), 1e-6);
            EXPECT_NEAR(found.at(i).y(), expected.at(i).y(), 1e-6);
        }
    }
}

// A loaded stroke whose points lie 1e12 apart costs what is on screen, not a dot every 10 points
// of its length; the dots on screen are still painted.
TEST(ElementPainterTest, ADotStrokeSpanningAHugeDistanceCostsOnlyWhatIsVisible)
{
    // 2e12 points long: at a gap of 10 the full row would hold about 2e11 dots.
    const QList<QPointF> points{{-1e12, 100}, {1e12, 100}};
    // The 200-point width holds 200 / 10 = 20 dots, one more or fewer depending on where the row's
    // spacing falls.
    const QList<QPointF> visible = ElementPainter::dotCentres(points, 10, QRectF(0, 0, 200, 200));
    EXPECT_GE(visible.size(), 19);
    EXPECT_LE(visible.size(), 21);
    // An empty rectangle and the image's own area must both ink the visible row.
    for (const QRectF within : {QRectF(), QRectF(0, 0, 200, 200)}) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ElementPainter::paintElement(painter, element(DrawingTool::dotPen, points, 2), kNow, within);
        painter.end();
        int inked = 0;
        for (int x = 0; x < 200; ++x)
            inked += alphaAt(image, x, 100) > 0;
        // More than 19 inked pixels along y = 100.
        EXPECT_GT(inked, 19) << "a row of dots across the image";
    }
}

TEST(ElementPainterTest, ShapeBoxComesFromFirstAndLastPointInAnyDirection)
{
    // Dragged up and to the left from (100, 100) to (50, 80): box x 50, y 80, 50 by 20.
    const QImage image = render({element(DrawingTool::rectangle, {{100, 100}, {70, 150}, {50, 80}}, 2)});
    // The box's left edge at x 50, within its height 80..100.
    EXPECT_EQ(alphaAt(image, 50, 90), 255);
    // The bottom edge at y 100; a 2-point line covers row 99.
    EXPECT_EQ(alphaAt(image, 75, 99), 255);
    // Inside the unfilled box nothing is painted.
    EXPECT_EQ(alphaAt(image, 75, 90), 0);
    EXPECT_EQ(alphaAt(image, 70, 140), 0) << "inner points are ignored";
}

TEST(ElementPainterTest, DotPenShowsRoundDotsAtItsGap)
{
    struct Case {
        double thickness;
        double gap;
    };
    // In these cases the gap is four times the thickness, except at thickness 2 and 2.5 where it
    // is 10.
    for (const Case c : {Case{2, 10}, Case{2.5, 10}, Case{5, 20}, Case{6, 24}}) {
        EXPECT_DOUBLE_EQ(ElementPainter::dotGap(c.thickness), c.gap);
        const QList<QPointF> centres = ElementPainter::dotCentres({{10, 50}, {210, 50}}, c.gap);
        // A 200-point row holds floor(200 / gap) + 1 dots: at gap 24 that is 8 + 1 = 9.
        ASSERT_EQ(centres.size(), qsizetype(std::floor(200 / c.gap)) + 1) << c.thickness;
        for (qsizetype i = 0; i < centres.size(); ++i)
            EXPECT_NEAR(centres.at(i).x(), 10 + i * c.gap, 0.01);
    }
    // On screen: ink on every dot, bare canvas halfway between.
    const QImage image = render({element(DrawingTool::dotPen, {{20, 100}, {180, 100}}, 6)});
    // At thickness 6 the dots lie at 20, 44, ..., 164; the next, 188, would be past the end.
    for (int x = 20; x <= 180; x += 24) {
        EXPECT_EQ(alphaAt(image, x, 100), 255) << x;
        // The halfway pixel is checked only while it lies before the row's last point.
        if (x + 12 < 180) {
            EXPECT_EQ(alphaAt(image, x + 12, 100), 0) << x + 12;
        }
    }
}

TEST(ElementPainterTest, OverlappingDotsLeaveNoClearSpot)
{
    // Out and back 4 px lower, its length chosen so the way back lays its dots over the first ones.
    const QList<QPointF> points{{20, 100}, {174, 100}, {174, 104}, {20, 104}};
    const double thickness = 6;
    const QImage image = render({element(DrawingTool::dotPen, points, thickness)});
    // Uses the gap the painter uses for this thickness.
    const QList<QPointF> centres = ElementPainter::dotCentres(points, ElementPainter::dotGap(thickness));
    int overlaps = 0;
    for (qsizetype i = 0; i < centres.size(); ++i)
        for (qsizetype j = i + 1; j < centres.size(); ++j)
            overlaps += QLineF(centres.at(i), centres.at(j)).length() < thickness ? 1 : 0;
    // Without at least 5 overlaps the check below would prove nothing about overlapping dots.
    ASSERT_GE(overlaps, 5);
    int inside = 0;
    int clear = 0;
    for (const QPointF& c : centres)
        for (int y = int(c.y()) - 3; y <= int(c.y()) + 3; ++y)
            for (int x = int(c.x()) - 3; x <= int(c.x()) + 3; ++x) {
                // Pixel centres well inside the dot, clear of its anti-aliased rim.
                if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > thickness / 2.0 - 1.0)
                    continue;
                ++inside;
                // Any alpha short of 255 inside a dot counts as a clear spot.
                if (alphaAt(image, x, y) < 255)
                    ++clear;
            }
    // Enough pixels checked for the result to mean something.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(clear, 0) << "of " << inside << " pixels inside the dots";
}

TEST(ElementPainterTest, LaserFadesWithTheInjectedClock)
{
    const DrawingElement laser = element(DrawingTool::laserPointer, kHorizontal, 4);
    // These values fit a linear fade from the second argument at age 0 to 0 at 3 s: at 1.5 s half
    // of 1.0 is left.
    EXPECT_DOUBLE_EQ(ElementPainter::laserAlpha(1.5, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(ElementPainter::laserAlpha(3.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ElementPainter::laserAlpha(0.0, 0.5), 0.5);
    // Aged 1.5 s: between radius 2t and 4t only the outer glow lies, at 0.5 x 0.2.
    const QImage aged = render({laser}, kNow.addMSecs(1500));
    // 12 points off the line at thickness 4 is 3t, between 2t = 8 and 4t = 16, where alpha is 0.5
    // × 0.2 = 0.1.
    EXPECT_NEAR(aged.pixelColor(100, 112).alphaF(), 0.1, 0.01);
    // At 5 points off, within 2t, both glows lie over each other: 1 − 0.9 × 0.8 = 0.28.
    EXPECT_NEAR(aged.pixelColor(100, 105).alphaF(), stacked({0.1, 0.2}), 0.01);
    EXPECT_EQ(aged.pixelColor(100, 112).red(), 255);
    // The core is white over the glow; the glow itself is the element's colour.
    EXPECT_GT(aged.pixelColor(100, 100).green(), 150);
    // The outer glow is pure red, so green stays 0.
    EXPECT_EQ(aged.pixelColor(100, 112).green(), 0);
    // From 3 s on, the laser paints nothing even on its line.
    for (int ms : {3000, 3400, 5000})
        EXPECT_EQ(render({laser}, kNow.addMSecs(ms)).pixelColor(100, 100).alpha(), 0) << ms;
    // A one-point laser: a glow disc of radius 4t and a white core of radius t.
    const QImage dot = render({element(DrawingTool::laserPointer, {{100, 100}}, 4)}, kNow.addMSecs(1500));
    // A one-point laser's glow disc 12 points from the centre, alpha 0.5 × 0.25.
    EXPECT_NEAR(dot.pixelColor(100, 112).alphaF(), 0.5 * 0.25, 0.01);
    // 18 points off is past the glow's radius 4t = 16.
    EXPECT_EQ(dot.pixelColor(100, 118).alpha(), 0);
}

TEST(ElementPainterTest, TextSitsAtItsTopLeftPointInItsFontSize)
{
    // Both values fit 10 + 2 × thickness: 2 gives 14 and 5 gives 20.
    EXPECT_DOUBLE_EQ(ElementPainter::textFontSize(2), 14);
    EXPECT_DOUBLE_EQ(ElementPainter::textFontSize(5), 20);
    EXPECT_EQ(ElementPainter::textFont(5).pixelSize(), 20);
    EXPECT_EQ(ElementPainter::textFont(3).weight(), QFont::Medium);

    DrawingElement text = element(DrawingTool::text, {{50, 60}}, 3);
    // A line break, so the text takes two lines.
    text.edit().text = QStringLiteral("Hi\nthere");
    const QImage image = render({text});
    // Bounding box of every inked pixel.
    int minX = 1000, minY = 1000, maxY = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (alphaAt(image, x, y) > 0) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_GE(minX, 50);
    // The first glyph may start a few pixels right of the point but no more than 3.
    EXPECT_LE(minX, 53);
    EXPECT_GE(minY, 60);
    EXPECT_GT(maxY - minY, 20) << "the line break starts a second line";
    // A box from the leftmost inked column through the full inked height must lie inside
    // paintBounds.
    EXPECT_TRUE(ElementPainter::paintBounds(text).contains(QRectF(minX, minY, 1, maxY - minY)));

    text.edit().text = QString();
    // Empty text paints nothing.
    EXPECT_EQ(render({text}), render({}));
}

TEST(ElementPainterTest, SmoothedPathPassesThroughMidpointsNotInnerSamples)
{
    // Three samples: the path starts at the first, curves through inner midpoints and ends at the
    // last.
    const QPainterPath path = ElementPainter::smoothedPath({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(path.elementAt(0).x, 0);
    // A quadratic to the midpoint of the last two samples, then a line to the last one.
    const QPainterPath::Element last = path.elementAt(path.elementCount() - 1);
    EXPECT_TRUE(last.isLineTo());
    EXPECT_EQ(QPointF(last), QPointF(100, 100));
    const QPainterPath::Element curveEnd = path.elementAt(path.elementCount() - 2);
    // The last curve ends at the midpoint of (100, 0) and (100, 100), which is (100, 50).
    EXPECT_EQ(QPointF(curveEnd), QPointF(100, 50));
    const QPainterPath two = ElementPainter::smoothedPath({{0, 0}, {10, 10}});
    // Two samples give only a move and a straight line, with no curve.
    EXPECT_EQ(two.elementCount(), 2);
    EXPECT_TRUE(two.elementAt(1).isLineTo());
}

TEST(ElementPainterTest, ZeroThicknessAndEmptyElementsPaintSafely)
{
    for (DrawingTool tool : allDrawingTools()) {
        // No points, one point and three points, each at zero thickness.
        for (const QList<QPointF>& points : {QList<QPointF>{}, QList<QPointF>{{50, 50}}, kHorizontal}) {
            DrawingElement e = element(tool, points, 0);
            // Text is set so the text tool also has something to paint.
            e.edit().text = QStringLiteral("x");
            const QImage image = render({e});
            if (points.isEmpty()) {
                // An element without points leaves the image exactly as an empty paint does.
                EXPECT_EQ(image, render({})) << rawValue(tool).toStdString();
            }
            const QRectF bounds = ElementPainter::paintBounds(e);
            // paintBounds must stay finite for every tool, even at zero thickness.
            EXPECT_TRUE(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
        }
    }
}

TEST(ElementPainterTest, PaintBoundsHoldEverythingPainted)
{
    QList<DrawingElement> all;
    for (DrawingTool tool : allDrawingTools()) {
        for (double thickness : {1.0, 6.0, 14.0}) {
            // Filled three-point elements at three thicknesses, each alongside a one-point element
            // of the same tool.
            DrawingElement e = element(tool, {{60, 80}, {100, 60}, {140, 140}}, thickness, 1, true);
            e.edit().text = QStringLiteral("Wg");
            all << e << element(tool, {{100, 100}}, thickness);
        }
    }
    for (const DrawingElement& e : all) {
        // A 240 by 240 image leaves room past the elements for ink that strays outside the bounds.
        const QImage image = render({e}, kNow, {240, 240});
        // Rounded out to whole pixels, so partly covered edge pixels count as inside.
        const QRect bounds = ElementPainter::paintBounds(e).toAlignedRect();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (alphaAt(image, x, y) > 0) {
                    ASSERT_TRUE(bounds.contains(x, y))
                        << rawValue(e->tool).toStdString() << " t=" << e->thickness << " at " << x << "," << y;
                }
    }
}

// The OpenGL renderer's distance field reaches as far as paintReach: the widest look of each
// stroke family must end there, neither clipped nor short of it.
TEST(ElementPainterTest, PaintReachIsWhereTheWidestLookEnds)
{
    for (DrawingTool tool : {DrawingTool::pen, DrawingTool::highlighter, DrawingTool::marker, DrawingTool::blurBrush,
             DrawingTool::laserPointer, DrawingTool::dotPen, DrawingTool::line}) {
        // Thickness 10 along y = 100, so the widest look's top edge lies 100 − paintReach from the
        // top.
        const DrawingElement e = element(tool, {{40, 100}, {100, 100}, {160, 100}}, 10);
        const QImage image = render({e});
        const auto inked = [&image](int y) {
            for (int x = 0; x < image.width(); ++x)
                if (alphaAt(image, x, y) > 0)
                    return true;
            return false;
        };
        // Scans down from row 0 to the first row holding any ink.
        int top = 0;
        while (top < 100 && !inked(top))
            ++top;
        // The first inked row must lie within 1.5 pixels of 100 − paintReach.
        EXPECT_NEAR(top, 100 - ElementPainter::paintReach(e.fields()), 1.5) << rawValue(tool).toStdString();
    }
}

TEST(ElementPainterTest, ArrowHeadEndsLieThreeWidthsBackThirtyDegreesOffTheShaft)
{
    const QPointF tip(100, 100);
    // Shafts pointing left, up, diagonally and at an odd angle, all ending at the same tip.
    for (const QPointF start : {QPointF(0, 100), QPointF(100, 0), QPointF(180, 180), QPointF(130, 60)}) {
        // At thickness 4 each arm is 3 × 4 = 12 long.
        const auto [h1, h2] = ElementPainter::arrowHead(start, tip, 4);
        // Unit vector from the tip back along the shaft.
        const QPointF back = (start - tip) / std::hypot(start.x() - tip.x(), start.y() - tip.y());
        for (const QPointF end : {h1, h2}) {
            const QPointF arm = end - tip;
            EXPECT_NEAR(std::hypot(arm.x(), arm.y()), 12.0, 1e-9);
            // The dot product of the arm with the shaft's back direction, divided by its length
            // 12, must be cos 30°.
            EXPECT_NEAR((arm.x() * back.x() + arm.y() * back.y()) / 12.0, std::cos(std::numbers::pi / 6), 1e-9);
        }
        const QPointF a = h1 - tip, b = h2 - tip;
        // Cross products with the shaft direction; opposite signs put the two ends on opposite
        // sides of it.
        const double sideA = a.x() * back.y() - a.y() * back.x(), sideB = b.x() * back.y() - b.y() * back.x();
        EXPECT_LT(sideA * sideB, 0) << "one end either side of the shaft";
    }
}

TEST(ElementPainterTest, ArrowHeadEndsThirtyDegreesOffTheShaft)
{
    // From (0, 0) to (100, 0) with thickness 3 the head ends lie at (92.206, +-4.5).
    const QImage image = render({element(DrawingTool::arrow, {{40, 100}, {140, 100}}, 3)});
    // Just below the shaft at x 132, on the lower arm.
    EXPECT_GT(alphaAt(image, 132, 104), 100);
    // Just above the shaft at x 132, on the upper arm.
    EXPECT_GT(alphaAt(image, 132, 95), 100);
    // Past where the lower arm ends, so no ink.
    EXPECT_EQ(alphaAt(image, 128, 108), 0);
    EXPECT_EQ(alphaAt(image, 143, 100), 0) << "the head is open, nothing past the tip";
}

} // namespace
