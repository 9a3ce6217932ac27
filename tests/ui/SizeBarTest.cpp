/*
 * Tests the vertical size bar. It checks each tool's icon and caption, and that the bar shows only
 * for tools that have one. It checks how presses and drags on the slider become whole stroke
 * thicknesses from 1 to 30, held in range past either end. It also checks how the value text and
 * the fill height clamp huge, infinite and NaN input. The fixture builds the bar over the toolbar
 * fixture's state and look at a fixed height, so the slider's geometry is the same in every test.
 */
#include "ui/SizeBar.h"

#include "ToolbarFixture.h"

#include <limits>

namespace {

class SizeBarTest : public ToolbarFixture {
protected:
    void SetUp() override
    {
        ToolbarFixture::SetUp();
        bar = std::make_unique<SizeBar>(state, look);
        // A fixed height gives the slider a known track length for the press positions below.
        bar->setFixedHeight(600);
        bar->show();
    }
    void TearDown() override
    {
        // The bar goes first because it was built over the base fixture's state and look.
        bar.reset();
        ToolbarFixture::TearDown();
    }
    // Presses and releases at the slider's horizontal centre, y measured down from the slider's
    // top.
    void pressAt(double y)
    {
        const QRectF slider = bar->sliderRect();
        QTest::mousePress(
            bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(int(slider.center().x()), int(slider.top() + y)));
        QTest::mouseRelease(
            bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(int(slider.center().x()), int(slider.top() + y)));
    }
    std::unique_ptr<SizeBar> bar;
};

struct ConfigCase {
    DrawingTool tool;
    const char* icon;
    const char* caption;
};

// Each listed tool must have a config with that icon and caption; every tool not listed must have
// none.
TEST(SizeBarConfig, OneRowPerToolWithABar)
{
    const ConfigCase rows[] = {
        {DrawingTool::pen, "pencil.tip", "SIZE"},
        {DrawingTool::highlighter, "highlighter", "FILL"},
        {DrawingTool::marker, "paintbrush", "SIZE"},
        {DrawingTool::blurBrush, "camera.filters", "BLUR"},
        {DrawingTool::laserPointer, "laser.burst", "GLOW"},
        {DrawingTool::dotPen, "line.diagonal", "SIZE"},
        {DrawingTool::arrow, "line.diagonal", "SIZE"},
        {DrawingTool::line, "line.diagonal", "SIZE"},
        {DrawingTool::text, "textformat.size", "FONT"},
        {DrawingTool::spotlight, "rays", "SIZE"},
    };
    QSet<DrawingTool> withBar;
    for (const ConfigCase& row : rows) {
        const auto config = SizeBar::config(row.tool);
        ASSERT_TRUE(config.has_value()) << rawValue(row.tool).toStdString();
        EXPECT_EQ(config->icon, row.icon);
        EXPECT_EQ(config->caption, row.caption);
        withBar.insert(row.tool);
    }
    for (DrawingTool tool : allDrawingTools()) {
        if (!withBar.contains(tool)) {
            EXPECT_FALSE(SizeBar::config(tool).has_value()) << rawValue(tool).toStdString();
        }
    }
}

// Selecting a tool without a config hides the bar, and selecting pen shows it again at width 38.
TEST_F(SizeBarTest, ToolsWithoutASizeHideTheBar)
{
    for (DrawingTool tool : {DrawingTool::eraser, DrawingTool::rectangle, DrawingTool::cutMove, DrawingTool::stamp,
             DrawingTool::magnifier, DrawingTool::select, DrawingTool::cursor}) {
        state.selectTool(tool);
        EXPECT_FALSE(bar->isVisible()) << rawValue(tool).toStdString();
    }
    state.selectTool(DrawingTool::pen);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->config()->icon, "pencil.tip");
    EXPECT_EQ(bar->width(), 38);
}

TEST_F(SizeBarTest, PressMapsHeightToWholeSizes)
{
    const double h = bar->sliderRect().height();
    struct Case {
        double y;
        double value;
    };
    // The expectations fit a rounded linear map from 30 at the top to 1 at the bottom: a quarter
    // down gives 1 + 29 × 0.75 = 22.75, so 23, and the middle gives 15.5, so 16.
    const Case cases[] = {{0, 30}, {h - 0.01, 1}, {h / 2, 16}, {h * 0.25, 23}, {h * 0.9, 4}};
    for (const Case& c : cases) {
        pressAt(c.y);
        EXPECT_EQ(state.strokeThickness(), c.value) << "y " << c.y;
    }
}

TEST_F(SizeBarTest, DragPastTheEndsStaysInRange)
{
    const QRectF slider = bar->sliderRect();
    const int x = int(slider.center().x());
    QTest::mousePress(bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, int(slider.center().y())));
    // Moves with the left button still held continue the drag; above the top the value stays at
    // 30.
    for (int y : {int(slider.top()) - 40, int(slider.top()) - 400}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar.get(), &move);
        EXPECT_EQ(state.strokeThickness(), 30);
    }
    // Far below the slider the value bottoms out at 1.
    QMouseEvent below(QEvent::MouseMove, QPointF(x, slider.bottom() + 300), bar->mapToGlobal(QPointF(x, 900)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar.get(), &below);
    EXPECT_EQ(state.strokeThickness(), 1);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 0));
}

// A press right of the track, at its top, still sets the value, here to the maximum 30.
TEST_F(SizeBarTest, PressesRightOfTheTrackCount)
{
    const QRectF slider = bar->sliderRect();
    QTest::mouseClick(bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(int(slider.right() + 10), int(slider.top())));
    EXPECT_EQ(state.strokeThickness(), 30);
}

// Values are clamped to 1..30 before truncation toward zero, so 2.7 shows "2" and 29.99 "29".
// 9.3e18 lies past the largest 64-bit signed integer, so truncating first would overflow;
// infinities clamp to the ends, and NaN shows "1".
TEST(SizeBarValue, ClampsBeforeTruncating)
{
    const struct {
        double thickness;
        const char* text;
    } cases[] = {
        {3.0, "3"},
        {2.7, "2"},
        {29.99, "29"},
        {1e300, "30"},
        {std::numeric_limits<double>::infinity(), "30"},
        {-std::numeric_limits<double>::infinity(), "1"},
        {std::numeric_limits<double>::quiet_NaN(), "1"},
        {9.3e18, "30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeBar::valueText(c.thickness), c.text) << c.thickness;
}

TEST(VerticalSizeSliderFill, StaysInsideTheTrack)
{
    const VerticalSizeSlider slider;
    // At 1 the fill keeps a 10 px minimum rather than vanishing.
    EXPECT_EQ(slider.fillHeight(1, 500), 10);
    EXPECT_EQ(slider.fillHeight(30, 500), 500);
    EXPECT_EQ(slider.fillHeight(45, 500), 500);
    EXPECT_EQ(slider.fillHeight(1e300, 500), 500);
    EXPECT_EQ(slider.fillHeight(std::numeric_limits<double>::quiet_NaN(), 500), 10);
    // 15.5 lies halfway between 1 and 30, so the fill is half of 290, that is 145.
    EXPECT_DOUBLE_EQ(slider.fillHeight(15.5, 290), 145);
    // Positions from above to below the 500 px track must all give whole values within 1..30.
    for (int y = -10; y <= 510; y += 7) {
        const double v = slider.valueAt(y, 500);
        EXPECT_EQ(v, std::round(v));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 30);
    }
    EXPECT_EQ(slider.valueAt(std::numeric_limits<double>::quiet_NaN(), 500), 1);
}

} // namespace
