#include "ui/ToolCursor.h"
#include "ui/SymbolIcon.h"
#include "ui/UiSnapshot.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

enum class Kind { symbol, crosshair, iBeam, arrow };

struct Expected {
    DrawingTool tool;
    Kind kind;
    QPoint hotSpot; // for drawn cursors
};

// clang-format off
constexpr std::array<Expected, kDrawingToolCount> kExpected{{
    {DrawingTool::pen,          Kind::symbol,    {14, 30}},
    {DrawingTool::highlighter,  Kind::symbol,    {14, 30}},
    {DrawingTool::eraser,       Kind::symbol,    {22, 22}},
    {DrawingTool::marker,       Kind::symbol,    {14, 30}},
    {DrawingTool::blurBrush,    Kind::symbol,    {14, 30}},
    {DrawingTool::laserPointer, Kind::symbol,    {22, 22}},
    {DrawingTool::dotPen,       Kind::symbol,    {14, 30}},
    {DrawingTool::cutMove,      Kind::symbol,    {16, 16}},
    {DrawingTool::rectangle,    Kind::crosshair, {22, 22}},
    {DrawingTool::ellipse,      Kind::crosshair, {22, 22}},
    {DrawingTool::triangle,     Kind::crosshair, {22, 22}},
    {DrawingTool::diamond,      Kind::crosshair, {22, 22}},
    {DrawingTool::arrow,        Kind::crosshair, {22, 22}},
    {DrawingTool::line,         Kind::crosshair, {22, 22}},
    {DrawingTool::text,         Kind::iBeam,     {}},
    {DrawingTool::stamp,        Kind::symbol,    {22, 22}},
    {DrawingTool::magnifier,    Kind::symbol,    {22, 22}},
    {DrawingTool::spotlight,    Kind::symbol,    {22, 22}},
    {DrawingTool::select,       Kind::arrow,     {}},
    {DrawingTool::cursor,       Kind::arrow,     {}},
}};
// clang-format on

TEST(ToolCursor, EachToolGetsItsKindOfCursorAndHotSpot)
{
    const qint64 crosshairKey = ToolCursor::cursor(DrawingTool::line).pixmap().cacheKey();
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(rawValue(e.tool).toStdString());
        const QCursor cursor = ToolCursor::cursor(e.tool);
        switch (e.kind) {
        case Kind::iBeam:
            EXPECT_EQ(cursor.shape(), Qt::IBeamCursor);
            break;
        case Kind::arrow:
            EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
            break;
        case Kind::crosshair:
            EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
            EXPECT_EQ(cursor.pixmap().cacheKey(), crosshairKey) << "one cursor for every line and shape tool";
            EXPECT_EQ(cursor.hotSpot(), e.hotSpot);
            break;
        case Kind::symbol:
            EXPECT_TRUE(SymbolIcon::contains(systemImage(e.tool))) << "a tool without its icon gets the crosshair";
            EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
            EXPECT_NE(cursor.pixmap().cacheKey(), crosshairKey);
            EXPECT_EQ(cursor.hotSpot(), e.hotSpot);
            EXPECT_EQ(cursor.pixmap().deviceIndependentSize(), QSizeF(44, 44));
            // Built once: asking again gives the same image.
            EXPECT_EQ(ToolCursor::cursor(e.tool).pixmap().cacheKey(), cursor.pixmap().cacheKey());
            break;
        }
    }
}

// The X server reads the hot spot in the image's pixels: at every pixel ratio it must sit on the
// same place of the picture.
TEST(ToolCursor, HotSpotFollowsThePixelRatio)
{
    for (const double dpr : {1.0, 1.5, 2.0}) {
        for (const Expected& e : kExpected) {
            if (e.kind != Kind::symbol && e.kind != Kind::crosshair)
                continue;
            SCOPED_TRACE(rawValue(e.tool).toStdString() + " at " + std::to_string(dpr));
            const QCursor cursor = ToolCursor::cursor(e.tool, dpr);
            const QPixmap pixmap = cursor.pixmap();
            EXPECT_EQ(pixmap.size(), QSize(int(std::ceil(44 * dpr)), int(std::ceil(44 * dpr))));
            EXPECT_EQ(
                cursor.hotSpot(), QPoint(int(std::lround(e.hotSpot.x() * dpr)), int(std::lround(e.hotSpot.y() * dpr))));
        }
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

TEST(ToolCursor, Snapshot)
{
    // Every drawn cursor on a dark backdrop, in table order, at twice the size.
    const int cell = 44 * 2;
    QImage sheet = snapshotBackdrop(QSize(cell * 6, cell * 3));
    QPainter painter(&sheet);
    int i = 0;
    for (const Expected& e : kExpected) {
        if (e.kind != Kind::symbol && e.kind != Kind::crosshair)
            continue;
        QImage image = e.kind == Kind::crosshair
            ? ToolCursor::crosshairImage(2.0)
            : ToolCursor::symbolImage(systemImage(e.tool), e.tool == DrawingTool::cutMove, 2.0);
        image.setDevicePixelRatio(1); // one image pixel per sheet pixel
        const QPoint at((i % 6) * cell, (i / 6) * cell);
        painter.drawImage(at, image);
        // The hot spot, a red pixel.
        painter.fillRect(QRect(at + e.hotSpot * 2, QSize(2, 2)), Qt::red);
        ++i;
    }
    painter.end();
    ASSERT_TRUE(sheet.save(snapshotPath(QStringLiteral("tool-cursors.png"))));
}

} // namespace
