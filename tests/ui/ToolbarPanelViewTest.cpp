#include "ui/ToolbarPanelView.h"

#include "ToolbarFixture.h"
#include "UiSnapshot.h"
#include "ui/FloatingToolbar.h"
#include "ui/MiniToolbarPill.h"
#include "ui/RegularToolButton.h"
#include "ui/ShapeToolButton.h"
#include "ui/SizeBar.h"
#include "ui/ToolbarControl.h"
#include "ui/WindowDragHandle.h"

#include <QPainter>

namespace {

class PanelTest : public ToolbarFixture {
protected:
    std::unique_ptr<ToolbarPanelView> makePanel(bool withCallbacks)
    {
        auto panel = std::make_unique<ToolbarPanelView>(state, mode,
            withCallbacks ? ToolbarPanelView::SizeCallback([this](QSize size) { reports.append(size); })
                          : ToolbarPanelView::SizeCallback(),
            withCallbacks ? std::function<void()>([this] { ++closes; }) : std::function<void()>(), 360);
        return panel;
    }
    QList<QSize> reports;
    int closes = 0;
};

TEST_F(PanelTest, ReportsItsSizeWhenShownAndOnEveryChange)
{
    auto panel = makePanel(true);
    EXPECT_TRUE(reports.isEmpty());
    panel->show();
    ASSERT_EQ(reports.size(), 1);
    const int toolbarWidth = panel->toolbar()->width();
    EXPECT_EQ(reports[0], QSize(toolbarWidth + 8 + 38, panel->toolbar()->height()));
    EXPECT_EQ(panel->sizeBar()->height(), panel->toolbar()->height());

    state.selectTool(DrawingTool::eraser);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].width(), toolbarWidth);
    state.selectTool(DrawingTool::rectangle); // still no bar: nothing new to report
    EXPECT_EQ(reports.size(), 2);
    state.selectTool(DrawingTool::pen);
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[2].width(), toolbarWidth + 46);

    mode.switchTo(InteractionMode::interact);
    ASSERT_EQ(reports.size(), 4);
    EXPECT_EQ(reports[3], panel->pill()->size());
    EXPECT_EQ(reports[3].height(), 40);
    EXPECT_TRUE(panel->pill()->isVisible());
    EXPECT_FALSE(panel->toolbar()->isVisible());
}

TEST_F(PanelTest, ThePanelWindowShowsPlainTooltipsWithoutTakingTheFocus)
{
    QWidget window; // the panel the window manager builds: never active
    makePanel(false).release()->setParent(&window); // the window owns it
    EXPECT_FALSE(window.testAttribute(Qt::WA_AlwaysShowToolTips));
    window.show();
    EXPECT_TRUE(window.testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(PanelTest, WorksWithoutCallbacks)
{
    auto panel = makePanel(false);
    panel->show();
    mode.switchTo(InteractionMode::interact);
    MiniToolbarPill* pill = panel->pill();
    click(pill->closeButton());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(mode.currentMode(), InteractionMode::interact);
}

TEST_F(PanelTest, PillActions)
{
    auto panel = makePanel(true);
    panel->show();
    mode.switchTo(InteractionMode::interact);
    MiniToolbarPill* pill = panel->pill();
    EXPECT_EQ(pill->modeLabel(), "INTERACT");
    click(pill->closeButton());
    EXPECT_EQ(closes, 1);
    click(pill->modeButton());
    EXPECT_EQ(mode.currentMode(), InteractionMode::draw);
    mode.switchTo(InteractionMode::interact);
    click(pill->toolButton());
    EXPECT_EQ(mode.currentMode(), InteractionMode::draw);
    click(pill->toolButton()); // hidden now: the toolbar is back
    EXPECT_EQ(mode.currentMode(), InteractionMode::draw);
}

TEST_F(PanelTest, GripDragsThePanelWithoutAWindowManager)
{
    auto panel = makePanel(true);
    panel->move(200, 150);
    panel->show();
    WindowDragHandle* grip = panel->toolbar()->dragHandle();
    grip->setSystemMoveAllowed(false);
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 20)),
        grip->mapToGlobal(QPointF(start + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 20));
    EXPECT_EQ(panel->frameGeometry().topLeft(), QPoint(230, 170));
}

// Pictures of the three faces on a dark backdrop, to compare with the design by eye.
TEST_F(PanelTest, RendersToolbarSizeBarAndPill)
{
    auto panel = makePanel(true);
    state.setSelectedColor(QColor(0xF4, 0x64, 0x4D));
    state.setStrokeThickness(12);
    panel->show();
    const auto snapshot = [&](QWidget* widget, const QString& name) {
        const QSize size = widget->size() + QSize(40, 40);
        QImage image = snapshotBackdrop(size * 2);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        widget->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        painter.end();
        EXPECT_TRUE(image.save(snapshotPath(name))) << name.toStdString();
    };
    snapshot(panel.get(), QStringLiteral("toolbar-draw.png"));
    snapshot(panel->sizeBar(), QStringLiteral("size-bar.png"));
    panel->toolbar()->toolButton(DrawingTool::highlighter)->setHovered(true);
    panel->toolbar()->modeButton()->setHovered(true);
    click(panel->toolbar()->shapeButton(DrawingTool::ellipse, true));
    state.selectTool(DrawingTool::ellipse);
    snapshot(panel.get(), QStringLiteral("toolbar-hover-shape.png"));
    mode.switchTo(InteractionMode::interact);
    snapshot(panel->pill(), QStringLiteral("pill-interact.png"));
    hover(panel->pill()->toolButton());
    scheduler.advance(std::chrono::milliseconds(400));
}

} // namespace
