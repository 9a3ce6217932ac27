#include "ui/ToolCursor.h"
#include "ui/SymbolIcon.h"
#include "ui/UiSnapshot.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

const double kPixelRatios[] = {1.0, 1.5, 2.0};

// The stroke tools lay their ink at the tip of their icon, bottom left; the scissors, mirrored,
// cut with the blades' tips at the top left; every other drawn cursor acts at its middle.
const DrawingTool kTipAtTheBottomLeft[]
    = {DrawingTool::pen, DrawingTool::highlighter, DrawingTool::marker, DrawingTool::blurBrush, DrawingTool::dotPen};
const DrawingTool kTipAtTheTopLeft[] = {DrawingTool::cutMove};

bool isDrawn(const QCursor& cursor)
{
    return cursor.shape() == Qt::BitmapCursor;
}

// The white figure of a drawn cursor, without its glow.
QRect figureBounds(const QImage& image)
{
    QRect figure;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && std::min({c.red(), c.green(), c.blue()}) > 240)
                figure |= QRect(x, y, 1, 1);
        }
    return figure;
}

template <std::size_t N> bool isIn(const DrawingTool (&tools)[N], DrawingTool tool)
{
    return std::find(std::begin(tools), std::end(tools), tool) != std::end(tools);
}

// The X server reads the hot spot in the image's pixels: at every pixel ratio it must sit where
// the tool acts on the picture, or the stroke starts beside the tip. The cursors at twice the size,
// hot spots in red, are kept in the build folder to look at.
TEST(ToolCursor, EveryDrawnCursorActsWhereItsFigurePoints)
{
    const int cell = ToolCursor::kImageSize * 2;
    QImage sheet = snapshotBackdrop(QSize(cell * 6, cell * 3));
    QPainter painter(&sheet);
    int drawn = 0;
    for (const double dpr : kPixelRatios) {
        for (const DrawingTool tool : allDrawingTools()) {
            const QCursor cursor = ToolCursor::cursor(tool, dpr);
            if (!isDrawn(cursor))
                continue;
            SCOPED_TRACE(rawValue(tool).toStdString() + " at " + std::to_string(dpr));
            const QImage image = cursor.pixmap().toImage();
            const int pixels = int(std::ceil(ToolCursor::kImageSize * dpr));
            ASSERT_EQ(image.size(), QSize(pixels, pixels));
            const QPoint hotSpot = cursor.hotSpot();
            // Grown by a pixel: the crosshair's white is its dot of two pixels.
            const QRect figure = figureBounds(image).adjusted(-1, -1, 1, 1);
            ASSERT_FALSE(figure.isEmpty());
            EXPECT_TRUE(figure.contains(hotSpot)) << "off the figure";
            EXPECT_GT(image.pixelColor(hotSpot).alpha(), 64) << "on a clear pixel";

            const QPointF aim = isIn(kTipAtTheBottomLeft, tool) ? QPointF(figure.bottomLeft())
                : isIn(kTipAtTheTopLeft, tool)                  ? QPointF(figure.topLeft())
                                                                : QRectF(figure).center();
            // A tip lies within a third of the figure's size of its corner; the middle, within a point.
            const double reach = aim == QRectF(figure).center() ? dpr : std::max(figure.width(), figure.height()) / 3.0;
            EXPECT_LE(std::hypot(hotSpot.x() - aim.x(), hotSpot.y() - aim.y()), reach)
                << "hot spot " << hotSpot.x() << "," << hotSpot.y() << ", aim " << aim.x() << "," << aim.y();

            if (dpr == 2.0) {
                QImage shown = image;
                shown.setDevicePixelRatio(1); // one image pixel per sheet pixel
                const QPoint at((drawn % 6) * cell, (drawn / 6) * cell);
                painter.drawImage(at, shown);
                painter.fillRect(QRect(at + hotSpot, QSize(2, 2)), Qt::red);
                ++drawn;
            }
        }
    }
    painter.end();
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(sheet.save(snapshotPath(QStringLiteral("tool-cursors.png"))));
}

// Each tool's own icon, except the line and shape tools, which share one crosshair; typing and
// picking keep the system's cursors.
TEST(ToolCursor, CursorsDifferWhereToolsDo)
{
    for (const DrawingTool tool : allDrawingTools()) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const QCursor cursor = ToolCursor::cursor(tool, 1.0);
        if (tool == DrawingTool::text) {
            EXPECT_EQ(cursor.shape(), Qt::IBeamCursor);
            continue;
        }
        if (tool == DrawingTool::select || tool == DrawingTool::cursor) {
            EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
            continue;
        }
        ASSERT_TRUE(isDrawn(cursor));
        const QImage image = cursor.pixmap().toImage();
        if (usesStraightLineAssist(tool)) {
            EXPECT_EQ(image, ToolCursor::crosshairImage(1.0).convertToFormat(image.format()));
        } else {
            // A tool without its icon would fall back to a stock cursor.
            ASSERT_TRUE(SymbolIcon::contains(systemImage(tool)));
            const QImage icon = ToolCursor::symbolImage(systemImage(tool), tool == DrawingTool::cutMove, 1.0);
            EXPECT_EQ(image, icon.convertToFormat(image.format()));
        }
        for (const DrawingTool other : allDrawingTools()) {
            const QCursor otherCursor = ToolCursor::cursor(other, 1.0);
            if (other == tool || !isDrawn(otherCursor))
                continue;
            const bool bothLinesOrShapes = usesStraightLineAssist(tool) && usesStraightLineAssist(other);
            EXPECT_EQ(otherCursor.pixmap().toImage() == image, bothLinesOrShapes)
                << "and " << rawValue(other).toStdString();
        }
    }
}

// The display's cursors are built once: the line and shape tools share the very same one.
TEST(ToolCursor, DisplayCursorsAreBuiltOnceAndShared)
{
    const qint64 crosshair = ToolCursor::cursor(DrawingTool::line).pixmap().cacheKey();
    for (const DrawingTool tool : allDrawingTools()) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const QCursor cursor = ToolCursor::cursor(tool);
        if (!isDrawn(cursor))
            continue;
        EXPECT_EQ(ToolCursor::cursor(tool).pixmap().cacheKey(), cursor.pixmap().cacheKey());
        EXPECT_EQ(cursor.pixmap().cacheKey() == crosshair, usesStraightLineAssist(tool));
        EXPECT_EQ(cursor.pixmap().deviceIndependentSize(), QSizeF(ToolCursor::kImageSize, ToolCursor::kImageSize));
    }
}

TEST(ToolCursor, GlyphIsWhiteInAWarmGlowAndCutMoveIsMirrored)
{
    const QImage pen = ToolCursor::symbolImage(QStringLiteral("pencil"), false, 1.0);
    ASSERT_EQ(pen.size(), QSize(44, 44));
    // Some pixel is pure white (the glyph) and some is orange-ish and half transparent (the glow).
    bool white = false, glow = false;
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 44; ++x) {
            const QColor c = pen.pixelColor(x, y);
            white = white || (c.alpha() == 255 && c.red() == 255 && c.green() == 255 && c.blue() == 255);
            glow = glow || (c.alpha() > 10 && c.alpha() < 200 && c.red() > c.blue() + 40);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(glow);
    EXPECT_EQ(pen.pixelColor(0, 0).alpha(), 0) << "the glow fades out before the corners";

    const QImage scissors = ToolCursor::symbolImage(QStringLiteral("scissors"), false, 1.0);
    const QImage mirrored = ToolCursor::symbolImage(QStringLiteral("scissors"), true, 1.0);
    EXPECT_EQ(mirrored, scissors.mirrored(true, false));
    EXPECT_NE(mirrored, scissors);

    EXPECT_TRUE(ToolCursor::symbolImage(QStringLiteral("no.such.symbol"), false, 1.0).isNull());
    EXPECT_EQ(ToolCursor::symbolImage(QStringLiteral("pencil"), false, 2.0).size(), QSize(88, 88));
}

TEST(ToolCursor, CrosshairHasArmsAndADot)
{
    const QImage cross = ToolCursor::crosshairImage(1.0);
    // The white figure shows as bright pixels over the darker glow; an arm 1.2 wide on a pixel
    // edge lights the two pixels beside it.
    const auto light = [&](int x, int y) { return cross.pixelColor(x, y).blue(); };
    const auto across = [&](int x, int y, bool vertical) {
        return vertical ? light(x - 1, y) + light(x, y) : light(x, y - 1) + light(x, y);
    };
    EXPECT_GT(light(22, 22), 230) << "dot";
    for (const int d : {4, 6, 8}) {
        EXPECT_GT(across(22 + d, 22, false), across(22 + d, 18, false) + 100) << "right arm at " << d;
        EXPECT_GT(across(22 - d, 22, false), across(22 - d, 18, false) + 100) << "left arm at " << d;
        EXPECT_GT(across(22, 22 + d, true), across(18, 22 + d, true) + 100) << "lower arm at " << d;
        EXPECT_GT(across(22, 22 - d, true), across(18, 22 - d, true) + 100) << "upper arm at " << d;
    }
    EXPECT_LT(across(22 + 12, 22, false), across(22 + 6, 22, false) - 100) << "the arms end 9 points out";
}

} // namespace
