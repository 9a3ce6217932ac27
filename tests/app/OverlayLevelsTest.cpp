#include "app/OverlayLevels.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlayLevelsTest, LevelAndClickThroughTable)
{
    struct Case {
        InteractionMode mode;
        DrawingTool tool;
        bool ownWindowsAbove;
        int level;
        bool ignoresMouse;
    };
    const Case cases[] = {
        {InteractionMode::draw, DrawingTool::pen, false, 1000, false},
        {InteractionMode::draw, DrawingTool::select, false, 1000, false},
        {InteractionMode::draw, DrawingTool::cursor, false, 3, true},
        {InteractionMode::interact, DrawingTool::pen, false, 3, true},
        {InteractionMode::interact, DrawingTool::cursor, false, 3, true},
        // A window of ours on the screen keeps the canvases below it whatever the mode and tool.
        {InteractionMode::draw, DrawingTool::pen, true, 0, false},
        {InteractionMode::interact, DrawingTool::pen, true, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayLevels::canvasLevel(c.mode, c.tool, c.ownWindowsAbove), c.level);
        EXPECT_EQ(OverlayLevels::canvasIgnoresMouse(c.mode, c.tool), c.ignoresMouse);
    }
}

TEST(OverlayLevelsTest, ToolbarFrameAndFitting)
{
    EXPECT_EQ(OverlayLevels::toolbarFrame(QRect(0, 0, 1920, 1080)), QRect(20, 350, 72, 380));
    EXPECT_EQ(OverlayLevels::toolbarFrame(QRect(1920, 100, 1280, 800)), QRect(1940, 310, 72, 380));
    EXPECT_EQ(OverlayLevels::fittedPanelSize(QSize(72, 380), QSizeF(71.2, 300.4)), QSize(72, 301));
    EXPECT_EQ(OverlayLevels::fittedPanelSize(QSize(72, 301), QSizeF(71.2, 300.4)), std::nullopt);
    EXPECT_EQ(OverlayLevels::fittedPanelSize(QSize(72, 301), QSizeF(72, 301)), std::nullopt);

    // The top edge stays unless the panel would leave its screen.
    struct Case {
        QRect current;
        QSize size;
        QRect frame;
    };
    const QRect screen(0, 0, 1280, 800);
    for (const Case& c : {
             Case{QRect(20, 210, 72, 380), QSize(88, 300), QRect(20, 210, 88, 300)},
             Case{QRect(20, 210, 72, 380), QSize(134, 712), QRect(20, 88, 134, 712)},
             Case{QRect(20, 210, 72, 380), QSize(134, 900), QRect(20, 0, 134, 900)},
             Case{QRect(1300, 210, 72, 380), QSize(134, 712), QRect(1300, 88, 134, 712)},
         })
        EXPECT_EQ(OverlayLevels::fittedPanelFrame(c.current, c.size, screen), c.frame);
    EXPECT_EQ(
        OverlayLevels::fittedPanelFrame(QRect(20, 210, 72, 380), QSize(134, 712), QRect()), QRect(20, 210, 134, 712));
}

TEST(OverlayLevelsTest, TheBandIsPlacedOnScreenByItsCanvasAndThePanelOpensBelowRight)
{
    // A 200 x 100 band at (50, 80) on the first display, then on a display right of it.
    const QRectF band(50, 80, 200, 100);
    EXPECT_EQ(OverlayLevels::screenRectForBand(band, QRect(0, 0, 1280, 1000)), band);
    EXPECT_EQ(OverlayLevels::screenRectForBand(band, QRect(1280, 40, 1920, 1080)), QRectF(1330, 120, 200, 100));
    // A band drawn up and to the left arrives with a negative size.
    EXPECT_EQ(OverlayLevels::screenRectForBand(QRectF(250, 180, -200, -100), QRect(0, 0, 1280, 1000)), band);
    EXPECT_EQ(OverlayLevels::floatingRect(band), QRectF(64, 94, 200, 100));
}

} // namespace
