/*
 * Tests LiftedCaptureController on a shown overlay from ShownOverlayFixture, whose capturer
 * records each request and answers with capturer.picture, and whose manual scheduler decides when
 * that answer arrives. A lift removes the strokes under a band as one undo step, lays a
 * LiftedCover in the picture's edge colour over the hole and shows the captured picture in a
 * floating panel. The tests cover failed and refused captures, undo and redo, dismissal order,
 * dragging and closing a panel, and captures answering after their use or manager has ended.
 */
#include "app/LiftedCaptureController.h"

#include "ShownOverlayFixture.h"

#include "platform/WindowLevel.h"

#include <QMouseEvent>

#include <functional>

namespace {

using std::chrono::milliseconds;

// Where a panel shows its picture on screen: inside the margin it keeps for the shadow.
QRect pictureFrame(const QWidget* panel)
{
    // A null panel or one without a view gives an empty rect, so a comparison fails instead of
    // crashing.
    const auto* view = panel ? panel->findChild<LiftedCaptureView*>() : nullptr;
    return view ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : QRect();
}

bool shown(const QWidget* window)
{
    return window != nullptr && window->isVisible();
}

// Only the picture's border ring is averaged: a solid picture keeps its colour, the red square
// starts 15 pixels in so the ring stays blue, and an empty image falls back to a near-black grey.
TEST(LiftedCaptureRulesTest, TheCoverTakesTheMeanColourOfThePicturesBorderRing)
{
    // Each channel must match within 0.01, and the colour must be fully opaque.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01
            && std::abs(a.blueF() - b.blueF()) < 0.01 && a.alphaF() == 1;
    };
    EXPECT_TRUE(near(LiftedCaptureController::sampleEdgeColor(filled(QColor(200, 40, 40))), QColor(200, 40, 40)));

    QImage halves = filled(Qt::white, {100, 100});
    QPainter(&halves).fillRect(0, 0, 50, 100, Qt::black);
    const QColor grey = LiftedCaptureController::sampleEdgeColor(halves);
    // The split at column 50 gives each half an equal share of the ring, so black and white
    // average to 0.5 grey.
    EXPECT_TRUE(near(grey, QColor::fromRgbF(0.5f, 0.5f, 0.5f))) << grey.name().toStdString();

    // Only the ring counts: a red middle leaves a blue border blue.
    QImage framed = filled(Qt::blue, {120, 120});
    QPainter(&framed).fillRect(15, 15, 90, 90, Qt::red);
    EXPECT_TRUE(near(LiftedCaptureController::sampleEdgeColor(framed), QColor(Qt::blue)));

    // Nothing to sample: the near-black grey.
    EXPECT_TRUE(near(LiftedCaptureController::sampleEdgeColor(QImage()), QColor::fromRgbF(0.08f, 0.08f, 0.08f)));
}

using LiftedCaptureControllerTest = ShownOverlayFixture;

TEST_F(LiftedCaptureControllerTest, ACutLiftsTheRegionIntoAPanelAndCoversTheHole)
{
    stroke({60, 100}, {120, 150}); // under the band
    stroke({600, 400}, {700, 450}); // elsewhere
    const QUuid kept = state().elements().last()->id;
    const qsizetype undoSteps = state().undoStack().size();

    requestLift(band);
    // Nothing changes until the capture answers.
    EXPECT_EQ(state().elements().size(), 2);
    EXPECT_TRUE(lifted().panels().isEmpty());
    scheduler.advance(milliseconds(0));

    ASSERT_EQ(capturer.requested.size(), 1);
    // The request is in canvas coordinates; the panel below shows the same size at (64,94), a
    // shift of 14 on each axis, as the second cut at (400,300) showing at (414,314) confirms.
    EXPECT_EQ(capturer.requested.first(), QRect(50, 80, 200, 100));
    // Read on the desktop of the canvas it was drawn on.
    EXPECT_EQ(capturer.requestedOn.first(), manager->canvasWindowList().first()->windowHandle());
    // Every window of ours on screen is left out of the picture.
    const QList<QPointer<QWindow>>& excluded = capturer.excludedPerCapture.first();
    for (QWidget* canvas : manager->canvasWindowList())
        EXPECT_TRUE(excluded.contains(canvas->windowHandle()));
    EXPECT_TRUE(excluded.contains(manager->toolbarPanel()->windowHandle()));

    ASSERT_EQ(state().elements().size(), 1);
    EXPECT_EQ(state().elements().first()->id, kept);
    // The cut is an undo step of its own.
    EXPECT_EQ(state().undoStack().size(), undoSteps + 1);
    EXPECT_EQ(mode(), InteractionMode::interact);

    ASSERT_EQ(state().liftedCovers().size(), 1);
    const LiftedCover& cover = state().liftedCovers().first();
    EXPECT_EQ(cover.rect, band);
    // The cover holds no image; it is painted in the sampled edge colour.
    EXPECT_FALSE(cover.image.has_value());
    EXPECT_EQ(cover.fillColor, LiftedCaptureController::sampleEdgeColor(picture));
    // The cut itself makes redo available, which the undo test relies on.
    EXPECT_TRUE(state().canRedo());

    ASSERT_EQ(lifted().panels().size(), 1);
    QWidget* panel = lifted().panels().first();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(pictureFrame(panel), QRect(64, 94, 200, 100));
    // The window is larger than the picture by the shadow margins.
    EXPECT_EQ(panel->geometry(), QRect(64, 94, 200, 100).marginsAdded(LiftedCaptureView::kShadowMargins));
    // The pop-up level keeps the panel above the canvas, and refusing focus leaves the keyboard
    // where it was.
    EXPECT_EQ(windows().level(panel->windowHandle()), WindowLevel::popUp);
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(manager->ownsWindow(panel));
    LiftedCaptureView* view = viewOf(panel);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->image(), picture);
}

// A capture with no picture changes nothing and keeps draw mode; a refusal requests no capture at
// all, since the count stays 1, opens the access settings once and switches to interact.
TEST_F(LiftedCaptureControllerTest, AFailedOrRefusedCaptureChangesNothingButTheRefusalsMode)
{
    stroke({60, 100}, {120, 150});
    const qsizetype undoSteps = state().undoStack().size();
    const auto untouched = [&] {
        EXPECT_EQ(state().elements().size(), 1);
        EXPECT_EQ(state().undoStack().size(), undoSteps);
        EXPECT_TRUE(state().liftedCovers().isEmpty());
        EXPECT_TRUE(lifted().panels().isEmpty());
    };

    capturer.picture.reset();
    cut(band);
    EXPECT_EQ(capturer.requested.size(), 1);
    untouched();
    EXPECT_EQ(mode(), InteractionMode::draw);

    // Without access the band is dropped, the mode lets clicks through and the settings open.
    capturer.picture = picture;
    capturer.access = false;
    cut(band);
    EXPECT_EQ(capturer.requested.size(), 1);
    EXPECT_EQ(capturer.accessSettingsOpened, 1);
    EXPECT_EQ(mode(), InteractionMode::interact);
    untouched();
}

TEST_F(LiftedCaptureControllerTest, UndoAndRedoPutTheLiftedRegionBackFirst)
{
    stroke({60, 100}, {120, 150});
    cut(band);
    ASSERT_EQ(lifted().panels().size(), 1);
    const QPointer<QWidget> panel = lifted().panels().first();
    ASSERT_TRUE(state().elements().isEmpty());

    // Undo removes the cover, hides the panel and brings back the stroke.
    state().undo();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(lifted().panels().isEmpty());
    EXPECT_FALSE(shown(panel.data()));
    EXPECT_EQ(state().elements().size(), 1);

    // With no redo step left, the cover alone makes redo available; it dismisses the panel
    // and leaves the drawing as it is.
    state().redo();
    // After the redo the band is empty, and cutting it again leaves redoStack empty, so canRedo
    // below comes from the cover alone.
    cut(band);
    ASSERT_TRUE(state().redoStack().isEmpty());
    ASSERT_TRUE(state().canRedo());
    state().redo();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(lifted().panels().isEmpty());
    EXPECT_TRUE(state().elements().isEmpty());
    EXPECT_FALSE(state().canRedo());
}

// dismissLast removes the newest cover with its panel; a third call with nothing left must do
// nothing, and hiding the overlay removes everything.
TEST_F(LiftedCaptureControllerTest, PanelsCloseNewestFirstByTheDeleteRuleAndAllOnHide)
{
    cut(band);
    cut(QRectF(400, 300, 120, 90));
    ASSERT_EQ(state().liftedCovers().size(), 2);
    const QUuid first = state().liftedCovers().first().id;
    const QPointer<QWidget> firstPanel = lifted().panels().first();
    EXPECT_EQ(pictureFrame(lifted().panels().last()), QRect(414, 314, 120, 90));

    lifted().dismissLast();
    ASSERT_EQ(state().liftedCovers().size(), 1);
    EXPECT_EQ(state().liftedCovers().first().id, first);
    EXPECT_EQ(lifted().panels(), QList<QWidget*>{firstPanel.data()});
    lifted().dismissLast();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(lifted().panels().isEmpty());
    lifted().dismissLast();

    cut(band);
    cut(band);
    manager->toggleOverlay();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(lifted().panels().isEmpty());
}

TEST_F(LiftedCaptureControllerTest, ThePanelFollowsADragAndItsButtonClosesItWithItsCover)
{
    cut(band);
    cut(QRectF(400, 300, 120, 90));
    QWidget* panel = lifted().panels().first();
    LiftedCaptureView* view = viewOf(panel);
    ASSERT_NE(view, nullptr);
    // Moves carry no button, while press and release carry the left one; positions are given on
    // screen and mapped into the view.
    const auto send = [&](QEvent::Type type, QPointF screen, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, view->mapFromGlobal(screen), screen, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    // The pointer enters at (164,144), the picture's top-left (64,94) plus (100,50), the same
    // point pressed next.
    QEnterEvent enter(QPointF(100, 50), QPointF(100, 50), QPointF(164, 144));
    QCoreApplication::sendEvent(view, &enter);

    send(QEvent::MouseButtonPress, {164, 144}, Qt::LeftButton);
    send(QEvent::MouseMove, {200, 120}, Qt::LeftButton);
    send(QEvent::MouseMove, {264, 344}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {264, 344}, Qt::NoButton);
    // The drag moves the pointer by (100,200), so the frame goes from (64,94) to (164,294); the
    // intermediate move does not change the result.
    EXPECT_EQ(pictureFrame(panel), QRect(164, 294, 200, 100));
    // Only the picture takes the pointer, not the shadow around it.
    const QMargins m = LiftedCaptureView::kShadowMargins;
    // The input region is the picture rect, offset by the shadow margins in window coordinates.
    EXPECT_EQ(windows().regions.value(panel->windowHandle()), QRegion(m.left(), m.top(), 200, 100));
    // The cover stays where the region was cut.
    EXPECT_EQ(state().liftedCovers().first().rect, band);

    // Clicking the close button hides this panel and removes its own cover, leaving the second
    // cut's cover and panel.
    const QPointF button = view->mapToGlobal(view->closeButtonRect().center());
    send(QEvent::MouseButtonPress, button, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, button, Qt::NoButton);
    EXPECT_FALSE(shown(panel));
    ASSERT_EQ(state().liftedCovers().size(), 1);
    EXPECT_EQ(state().liftedCovers().first().rect, QRectF(400, 300, 120, 90));
    EXPECT_EQ(lifted().panels().size(), 1);
}

// Each case starts a lift, ends its use before the scheduler runs, then lets the capture answer:
// the capture still runs but nothing lifts and draw mode stays. Hiding keeps the stroke, clearing
// removes it, and showing again still counts as a new use.
TEST_F(LiftedCaptureControllerTest, ACaptureThatAnswersAfterItsUseEndedIsDropped)
{
    struct Case {
        const char* ending;
        std::function<void()> end;
        qsizetype elementsAfter;
    };
    const Case cases[] = {
        {"hide", [this] { manager->toggleOverlay(); }, 1},
        {"hide and show again",
            [this] {
                manager->toggleOverlay();
                manager->toggleOverlay();
            },
            1},
        {"clear all", [this] { state().clearAll(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // Cases that hide the overlay leave it inactive, so each pass shows it again and resets
        // drawing and mode first.
        if (!manager->isActive())
            manager->toggleOverlay();
        state().clearAll();
        manager->currentInteractionMode().switchTo(InteractionMode::draw);
        stroke({60, 100}, {120, 150}); // under the band
        const qsizetype requests = capturer.requested.size();

        requestLift(band);
        c.end();
        scheduler.advance(milliseconds(0));

        EXPECT_EQ(capturer.requested.size(), requests + 1) << "the capture ran";
        EXPECT_EQ(state().elements().size(), c.elementsAfter);
        EXPECT_TRUE(state().liftedCovers().isEmpty());
        EXPECT_TRUE(lifted().panels().isEmpty());
        EXPECT_EQ(mode(), InteractionMode::draw);
    }
    // A capture of the current use still lifts.
    if (!manager->isActive())
        manager->toggleOverlay();
    cut(band);
    EXPECT_EQ(lifted().panels().size(), 1);
}

// The manager is destroyed while its capture is pending; the capture still runs on advance, and
// its answer must not reach the destroyed manager.
TEST_F(LiftedCaptureControllerTest, ACaptureThatOutlivesItsManagerIsDropped)
{
    requestLift(band);
    manager.reset();
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(capturer.requested.size(), 1);
}

} // namespace
