/*
 * Tests the panel that holds the floating toolbar, its size bar and the pill. It checks the sizes
 * the panel reports as tools and modes change, how its window treats tooltips, and the pill's
 * buttons with and without callbacks. It also covers dragging by the grip with no window manager,
 * snapshots compared control by control, and clicks that arrive while the faces animate. Each test
 * makes a panel through makePanel on the fixture's state, mode and look. It then drives that panel
 * by changing state or mode or by clicking, and reads back reports, visibility or pixels.
 */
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

#include <QAbstractButton>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

class PanelTest : public ToolbarFixture {
protected:
    // With callbacks, every size report is appended to reports and every close increments closes.
    // Without them, empty callables are passed, so the panel has to run with neither.
    std::unique_ptr<ToolbarPanelView> makePanel(bool withCallbacks)
    {
        auto panel = std::make_unique<ToolbarPanelView>(windows, state, mode, look, tooltips,
            withCallbacks ? ToolbarPanelView::SizeCallback([this](QSize size) { reports.append(size); })
                          : ToolbarPanelView::SizeCallback(),
            withCallbacks ? std::function<void()>([this] { ++closes; }) : std::function<void()>(), 360);
        return panel;
    }
    // Filled in call order, so reports[n] is the n-th size the panel announced since it was made.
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
    // The first report covers the toolbar plus the size bar beside it. With toolbar width w, it is
    // w + 8 + 38 wide and as tall as the toolbar. That is the same extra 46 that comes back when
    // the pen is picked again below.
    EXPECT_EQ(reports[0], QSize(toolbarWidth + 8 + 38, panel->toolbar()->height()));
    EXPECT_EQ(panel->sizeBar()->height(), panel->toolbar()->height());

    // The eraser drops the size bar, so the report narrows to the toolbar alone.
    state.selectTool(DrawingTool::eraser);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].width(), toolbarWidth);
    state.selectTool(DrawingTool::rectangle); // still no bar: nothing new to report
    EXPECT_EQ(reports.size(), 2);
    state.selectTool(DrawingTool::pen);
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[2].width(), toolbarWidth + 46);

    // Interact swaps the toolbar for the pill, and the report becomes the pill's size, 40 high.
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
    // Parenting alone leaves the attribute unset; it only appears once the window holding the
    // panel is shown.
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
    // With no callbacks, close neither counts nor changes mode; the panel stays in interact.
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
    // Close only calls the callback and leaves the mode at interact, so the mode button below
    // still has something to toggle.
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
    // With the system move refused, the handle has to move the window itself from the press and
    // move events that follow.
    grip->setSystemMoveAllowed(false);
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
    // The move carries Qt::LeftButton as held, so the handle treats it as a drag. An offset of
    // (30,20) from (200,150) should end at (230,170).
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 20)),
        grip->mapToGlobal(QPointF(start + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 20));
    EXPECT_EQ(panel->frameGeometry().topLeft(), QPoint(230, 170));
}

// Pictures of the three faces on a dark backdrop, kept to compare with the design by eye. Between
// them the hovered and the newly selected buttons change, and the others stay as they were.
TEST_F(PanelTest, RendersToolbarSizeBarAndPill)
{
    auto panel = makePanel(true);
    const QColor coral(0xF4, 0x64, 0x4D);
    state.setSelectedColor(coral);
    state.setStrokeThickness(12);
    panel->show();
    const QPoint margin(20, 20);
    const auto snapshot = [&](QWidget* widget, const QString& name) {
        const QSize size = widget->size() + QSize(40, 40);
        // The backdrop is twice the logical size with a pixel ratio of 2. The widget is therefore
        // drawn at two image pixels per unit, offset by the 20,20 margin.
        QImage image = snapshotBackdrop(size * 2);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        widget->render(&painter, margin, QRegion(), QWidget::DrawChildren);
        painter.end();
        EXPECT_TRUE(image.save(snapshotPath(name))) << name.toStdString();
        return image;
    };
    // A control's part of a picture of the panel, in the picture's pixels.
    const auto part = [&](const QImage& image, QWidget* control) {
        // Maps the control's corner into panel coordinates, adds the margin, then doubles for the
        // pixel ratio. For example, a control at (10,40) in the panel starts at (60,120) in the
        // image.
        return image.copy(QRect((control->mapTo(panel.get(), QPoint(0, 0)) + margin) * 2, control->size() * 2));
    };
    const auto coralPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as coral when its red, green and blue differences add up to less
                // than 30.
                count += std::abs(c.red() - coral.red()) + std::abs(c.green() - coral.green())
                        + std::abs(c.blue() - coral.blue())
                    < 30;
            }
        return count;
    };
    FloatingToolbar* toolbar = panel->toolbar();
    const QImage draw = snapshot(panel.get(), QStringLiteral("toolbar-draw.png"));
    const QImage sizeBar = snapshot(panel->sizeBar(), QStringLiteral("size-bar.png"));
    EXPECT_GT(coralPixels(sizeBar), 20) << "the size bar shows the stroke in its colour";

    toolbar->toolButton(DrawingTool::highlighter)->setHovered(true);
    toolbar->modeButton()->setHovered(true);
    click(toolbar->shapeButton(DrawingTool::ellipse, true));
    state.selectTool(DrawingTool::ellipse);
    const QImage hoverShape = snapshot(panel.get(), QStringLiteral("toolbar-hover-shape.png"));
    const std::pair<const char*, QWidget*> changed[] = {
        {"hovered highlighter", toolbar->toolButton(DrawingTool::highlighter)},
        {"hovered mode button", toolbar->modeButton()},
        {"pen no longer selected", toolbar->toolButton(DrawingTool::pen)},
        {"ellipse selected", toolbar->shapeButton(DrawingTool::ellipse, true)},
    };
    for (const auto& [what, control] : changed)
        EXPECT_NE(part(draw, control), part(hoverShape, control)) << what;
    EXPECT_EQ(part(draw, toolbar->toolButton(DrawingTool::eraser)),
        part(hoverShape, toolbar->toolButton(DrawingTool::eraser)))
        << "neither hovered nor selected";

    mode.switchTo(InteractionMode::interact);
    ASSERT_TRUE(panel->pill()->isVisible());
    const QImage pill = snapshot(panel->pill(), QStringLiteral("pill-interact.png"));
    EXPECT_NE(pill, snapshotBackdrop(pill.size())) << "the pill paints itself";
    // After hovering the pill's tool button, the manual clock is pushed on 400 ms so any timed
    // reaction to the hover gets to run.
    hover(panel->pill()->toolButton());
    scheduler.advance(std::chrono::milliseconds(400));
}

TEST_F(PanelTest, AClickDuringTheChangeOfFaceLandsOnTheButtonUnderIt)
{
    // Animations are turned on here so the change of face takes real time and a click can land
    // mid-change; TearDown turns them back on regardless.
    AnimatedValue::setAnimationsEnabled(true);
    auto panel = makePanel(true);
    panel->move(100, 100);
    panel->show();
    // Waiting for exposure makes sure the window handle exists, so the click below goes through
    // the real window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    struct Case {
        const char* name;
        InteractionMode to;
        std::function<QAbstractButton*()> button;
    };
    const Case cases[] = {
        {"the pill's toolbar button, on the way to interact", InteractionMode::interact,
            [&] { return panel->pill()->toolButton(); }},
        {"the export button, back from interact", InteractionMode::draw,
            [&] { return panel->toolbar()->exportButton(); }},
    };
    for (const Case& c : cases) {
        mode.switchTo(c.to);
        ASSERT_TRUE(panel->isInTransition()) << c.name;
        QAbstractButton* button = c.button();
        int clicks = 0;
        // The connection is kept so it can be cut before the next case; otherwise clicks on the
        // next button would be counted against this one.
        const auto counted = QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        // Through the window, as the pointer's click comes: to whatever lies under it.
        QTest::mouseClick(
            panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(panel.get(), button->rect().center()));
        EXPECT_TRUE(panel->isInTransition()) << c.name << ": clicked while the faces change";
        EXPECT_EQ(clicks, 1) << c.name;
        QObject::disconnect(counted);
        // Waits up to 3000 ms for the animation to finish before the next case switches mode
        // again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isInTransition(); }, 3000)) << c.name;
        // The pill's button went back to drawing; the next case starts from interact.
        if (c.to == InteractionMode::interact) {
            EXPECT_EQ(mode.currentMode(), InteractionMode::draw) << c.name;
            mode.switchTo(InteractionMode::interact);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isInTransition(); }, 3000)) << c.name;
        }
    }
    // Settled, each face draws itself again.
    EXPECT_EQ(panel->toolbar()->graphicsEffect(), nullptr);
    EXPECT_EQ(panel->pill()->graphicsEffect(), nullptr);
    const QImage settled = panel->grab().toImage();
    EXPECT_NE(settled.pixelColor(settled.width() / 2, settled.height() / 2).alpha(), 0);
}

} // namespace
