/*
 * Tests the overlay manager's cut-and-lift flow, and how keys typed into its own fields are
 * routed. Static helpers check the geometry and colour rules directly. The fixture swaps in
 * in-memory or null versions of the shared preferences, scheduler, hotkey grabber, screen capturer
 * and window system, and shows the overlay. Lifts are driven by emitting the canvas view's
 * liftRequested signal and then advancing the manual scheduler so the capture answers. Tests check
 * the drawing state, the covers left where regions were cut, and the floating panels that show
 * each picture. The last two tests type keys through the real window system into an export dialog
 * and into the canvas text field.
 */
#include "app/OverlayWindowManager.h"

#include "app/ExportManager.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "platform/WindowLevel.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "platform/null/NullScreenCapturer.h"
#include "state/AnnotationStore.h"
#include "state/DrawingState.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "ui/LiftedCaptureView.h"
#include "ui/OverlayView.h"
#include "ui/TextInputOverlay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using std::chrono::milliseconds;

TEST(CaptureRulesTest, TheBandIsPlacedOnScreenByItsCanvasAndThePanelOpensBelowRight)
{
    // A 200 x 100 band at (50, 80) on the first display, then on a display right of it.
    const QRectF band(50, 80, 200, 100);
    // On a display at the origin the band keeps its coordinates. On a display at (1280, 40) it is
    // offset by that origin: 50 + 1280 = 1330 and 80 + 40 = 120.
    EXPECT_EQ(OverlayWindowManager::screenRectForBand(band, QRect(0, 0, 1280, 1000)), band);
    EXPECT_EQ(OverlayWindowManager::screenRectForBand(band, QRect(1280, 40, 1920, 1080)), QRectF(1330, 120, 200, 100));
    // A band drawn up and to the left arrives with a negative size.
    EXPECT_EQ(OverlayWindowManager::screenRectForBand(QRectF(250, 180, -200, -100), QRect(0, 0, 1280, 1000)), band);
    // The floating panel is moved 14 pixels right and down from the band: (50, 80) becomes (64,
    // 94), with the size unchanged.
    EXPECT_EQ(OverlayWindowManager::floatingRect(band), QRectF(64, 94, 200, 100));
}

// Where a panel shows its picture on screen: inside the margin it keeps for the shadow.
QRect pictureFrame(const QWidget* panel)
{
    // Returns the view's rectangle in global coordinates, or an empty rect when there is no panel
    // or no view inside it.
    const auto* view = panel ? panel->findChild<LiftedCaptureView*>() : nullptr;
    return view ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : QRect();
}

bool shown(const QWidget* window)
{
    return window != nullptr && window->isVisible();
}

// An opaque image of one colour, 64 by 48 unless a size is given.
QImage filled(QColor color, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TEST(CaptureRulesTest, TheCoverTakesTheMeanColourOfThePicturesBorderRing)
{
    // Allows 0.01 per channel for rounding in the average, and requires full alpha.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01
            && std::abs(a.blueF() - b.blueF()) < 0.01 && a.alphaF() == 1;
    };
    EXPECT_TRUE(near(OverlayWindowManager::sampleEdgeColor(filled(QColor(200, 40, 40))), QColor(200, 40, 40)));

    QImage halves = filled(Qt::white, {100, 100});
    // Black left half, white right half: the ring is half of each, so its mean is mid grey.
    QPainter(&halves).fillRect(0, 0, 50, 100, Qt::black);
    const QColor grey = OverlayWindowManager::sampleEdgeColor(halves);
    EXPECT_TRUE(near(grey, QColor::fromRgbF(0.5f, 0.5f, 0.5f))) << grey.name().toStdString();

    // Only the ring counts: a red middle leaves a blue border blue.
    QImage framed = filled(Qt::blue, {120, 120});
    // A red square inside a 15-pixel blue frame. The expected blue shows that the sampled ring
    // lies within those outer 15 pixels.
    QPainter(&framed).fillRect(15, 15, 90, 90, Qt::red);
    EXPECT_TRUE(near(OverlayWindowManager::sampleEdgeColor(framed), QColor(Qt::blue)));

    // Nothing to sample: the near-black grey.
    EXPECT_TRUE(near(OverlayWindowManager::sampleEdgeColor(QImage()), QColor::fromRgbF(0.08f, 0.08f, 0.08f)));
}

// The plain window system, remembering the last input region asked of each window.
class RegionRecorder final : public WindowSystem {
public:
    // A later call for the same window overwrites the earlier one, so only the last region is
    // kept.
    void setInputRegion(QWindow* window, const QRegion& region) override { regions[window] = region; }
    QHash<const QWindow*, QRegion> regions;
};

// Saves nothing and loads nothing, so the drawing starts empty and no file is touched.
class NoAnnotationFile final : public AnnotationStore {
public:
    void save(const QList<DrawingElement>&) override { }
    std::optional<QList<DrawingElement>> load() override { return std::nullopt; }
};

// A shown overlay on in-memory preferences, a manual clock and a capturer that hands out a
// picture of our choosing.
class CaptureAndLiftTest : public ::testing::Test {
protected:
    // All shared services are swapped in first. Only then is the manager built, shown with
    // toggleOverlay, and given one zero-length advance so the work that showing it scheduled can
    // run.
    void SetUp() override
    {
        Preferences::setShared(&preferences);
        SettingsStore::registerDefaults(preferences);
        ToolBindingsStore::reloadShared(preferences);
        Scheduler::setShared(&scheduler);
        HotkeyRegistry::shared().setGrabber(&grabber);
        ScreenCapturer::setShared(&capturer);
        WindowSystem::setShared(&windows());
        // The capturer gets the test picture before anything can ask for a capture.
        capturer.picture = picture;
        manager = std::make_unique<OverlayWindowManager>();
        // The file-less store is attached before the overlay is shown.
        state().setAnnotationStore(&noFile);
        manager->toggleOverlay();
        scheduler.advance(milliseconds(0));
    }
    void TearDown() override
    {
        // The manager goes first, while the shared services it used are still installed. They are
        // cleared after it.
        manager.reset();
        // Dismissed panels go on the next turn of the loop; let them go while we watch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenCapturer::setShared(nullptr);
        WindowSystem::setShared(nullptr);
        HotkeyRegistry::shared().setGrabber(nullptr);
        Scheduler::setShared(nullptr);
    }

    DrawingState& state() { return manager->drawingState(); }
    InteractionMode mode() { return manager->currentInteractionMode().currentMode(); }
    void stroke(QPointF from, QPointF to)
    {
        // Draws through the state's own calls instead of mouse events: start, a midpoint, the end,
        // then finish, which makes one element.
        state().startDrawing(from);
        state().continueDrawing((from + to) / 2);
        state().continueDrawing(to);
        state().finishStroke();
    }
    // A band released on the main display's canvas, as its view announces it.
    void requestLift(const QRectF& rect)
    {
        auto* view = manager->mainCanvas()->findChild<OverlayView*>();
        ASSERT_NE(view, nullptr);
        // Emits the signal the view sends when a band is released. The capture itself answers only
        // on a later scheduler turn.
        emit view->liftRequested(rect);
    }
    // The band, and the turn on which the capture answers.
    void cut(const QRectF& rect)
    {
        requestLift(rect);
        scheduler.advance(milliseconds(0));
    }
    LiftedCaptureView* viewOf(QWidget* panel) { return panel ? panel->findChild<LiftedCaptureView*>() : nullptr; }

    // Left half green, right half magenta, with a grey frame for the cover's colour.
    const QImage picture = [] {
        // A 200 by 100 grey image with a green block and a magenta block inset by 20 pixels, which
        // leaves a 20-pixel grey border for the sampled edge colour.
        QImage image = filled(QColor(90, 90, 90), {200, 100});
        QPainter painter(&image);
        painter.fillRect(20, 20, 80, 60, Qt::green);
        painter.fillRect(100, 20, 80, 60, Qt::magenta);
        return image;
    }();
    // The same size as the picture, so the capture and the band line up pixel for pixel.
    const QRectF band{50, 80, 200, 100};

    InMemoryPreferences preferences;
    ManualScheduler scheduler;
    NullHotkeyGrabber grabber;
    NullScreenCapturer capturer;
    // Outlives every window, which tells it when it goes.
    static RegionRecorder& windows()
    {
        // A function-local static is built on first use and destroyed only at program exit, after
        // every fixture.
        static RegionRecorder recorder;
        return recorder;
    }
    NoAnnotationFile noFile;
    std::unique_ptr<OverlayWindowManager> manager;
};

TEST_F(CaptureAndLiftTest, ACutLiftsTheRegionIntoAPanelAndCoversTheHole)
{
    stroke({60, 100}, {120, 150}); // under the band
    stroke({600, 400}, {700, 450}); // elsewhere
    // The id of the stroke outside the band, which must survive the cut.
    const QUuid kept = state().elements().last()->id;
    const qsizetype undoSteps = state().undoStack().size();

    requestLift(band);
    // Nothing changes until the capture answers.
    EXPECT_EQ(state().elements().size(), 2);
    EXPECT_TRUE(manager->liftedCapturePanels().isEmpty());
    // One zero-length advance lets the capture answer.
    scheduler.advance(milliseconds(0));

    ASSERT_EQ(capturer.requested.size(), 1);
    // The capture asks for exactly the band's screen rectangle.
    EXPECT_EQ(capturer.requested.first(), QRect(50, 80, 200, 100));
    // Every window of ours on screen is left out of the picture.
    const QList<QPointer<QWindow>>& excluded = capturer.excludedPerCapture.first();
    for (QWidget* canvas : manager->canvasWindowList())
        EXPECT_TRUE(excluded.contains(canvas->windowHandle()));
    EXPECT_TRUE(excluded.contains(manager->toolbarPanel()->windowHandle()));

    // The stroke under the band is removed; the other one is kept.
    ASSERT_EQ(state().elements().size(), 1);
    EXPECT_EQ(state().elements().first()->id, kept);
    // The cut is an undo step of its own.
    EXPECT_EQ(state().undoStack().size(), undoSteps + 1);
    EXPECT_EQ(mode(), InteractionMode::interact);

    ASSERT_EQ(state().liftedCovers().size(), 1);
    const LiftedCover& cover = state().liftedCovers().first();
    EXPECT_EQ(cover.rect, band);
    // The cover holds no image, only a fill colour sampled from the picture's border ring.
    EXPECT_FALSE(cover.image.has_value());
    EXPECT_EQ(cover.fillColor, OverlayWindowManager::sampleEdgeColor(picture));
    // Redo is available right after the cut, because of the cover.
    EXPECT_TRUE(state().canRedo());

    ASSERT_EQ(manager->liftedCapturePanels().size(), 1);
    QWidget* panel = manager->liftedCapturePanels().first();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The picture sits at the floating rect, the window adds the shadow margins around it, and the
    // panel floats at pop-up level without taking focus.
    EXPECT_EQ(pictureFrame(panel), QRect(64, 94, 200, 100));
    EXPECT_EQ(panel->geometry(), QRect(64, 94, 200, 100).marginsAdded(LiftedCaptureView::kShadowMargins));
    EXPECT_EQ(WindowSystem::shared().level(panel->windowHandle()), WindowLevel::popUp);
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(manager->ownsWindow(panel));
    LiftedCaptureView* view = viewOf(panel);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->image(), picture);
}

TEST_F(CaptureAndLiftTest, AFailedOrRefusedCaptureChangesNothingButTheRefusalsMode)
{
    stroke({60, 100}, {120, 150});
    const qsizetype undoSteps = state().undoStack().size();
    const auto untouched = [&] {
        EXPECT_EQ(state().elements().size(), 1);
        EXPECT_EQ(state().undoStack().size(), undoSteps);
        EXPECT_TRUE(state().liftedCovers().isEmpty());
        EXPECT_TRUE(manager->liftedCapturePanels().isEmpty());
    };

    // With no picture, the capture is still requested once, but nothing changes and the mode stays
    // draw.
    capturer.picture.reset();
    cut(band);
    EXPECT_EQ(capturer.requested.size(), 1);
    untouched();
    EXPECT_EQ(mode(), InteractionMode::draw);

    // Without access the band is dropped, the mode lets clicks through and the settings open.
    capturer.picture = picture;
    // With access denied the request count stays at 1, so no new capture is asked for, and the
    // access settings open once.
    capturer.access = false;
    cut(band);
    EXPECT_EQ(capturer.requested.size(), 1);
    EXPECT_EQ(capturer.accessSettingsOpened, 1);
    EXPECT_EQ(mode(), InteractionMode::interact);
    untouched();
}

TEST_F(CaptureAndLiftTest, UndoAndRedoPutTheLiftedRegionBackFirst)
{
    stroke({60, 100}, {120, 150});
    cut(band);
    ASSERT_EQ(manager->liftedCapturePanels().size(), 1);
    const QPointer<QWidget> panel = manager->liftedCapturePanels().first();
    ASSERT_TRUE(state().elements().isEmpty());

    // Undo removes the cover and hides the panel, and brings back the cut stroke.
    state().undo();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(manager->liftedCapturePanels().isEmpty());
    EXPECT_FALSE(shown(panel.data()));
    EXPECT_EQ(state().elements().size(), 1);

    // With no redo step left, the cover alone makes redo available; it dismisses the panel
    // and leaves the drawing as it is.
    state().redo();
    // A fresh cut over the now-empty area clears the redo stack, so only the cover makes redo
    // possible.
    cut(band);
    ASSERT_TRUE(state().redoStack().isEmpty());
    ASSERT_TRUE(state().canRedo());
    state().redo();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(manager->liftedCapturePanels().isEmpty());
    EXPECT_TRUE(state().elements().isEmpty());
    EXPECT_FALSE(state().canRedo());
}

TEST_F(CaptureAndLiftTest, PanelsCloseNewestFirstByTheDeleteRuleAndAllOnHide)
{
    cut(band);
    cut(QRectF(400, 300, 120, 90));
    ASSERT_EQ(state().liftedCovers().size(), 2);
    const QUuid first = state().liftedCovers().first().id;
    const QPointer<QWidget> firstPanel = manager->liftedCapturePanels().first();
    // The second band's frame is its origin moved by 14: (400, 300) becomes (414, 314).
    EXPECT_EQ(pictureFrame(manager->liftedCapturePanels().last()), QRect(414, 314, 120, 90));

    // Dismissing removes the newest cover and panel; the first pair stays.
    manager->dismissLastLiftedCapture();
    ASSERT_EQ(state().liftedCovers().size(), 1);
    EXPECT_EQ(state().liftedCovers().first().id, first);
    EXPECT_EQ(manager->liftedCapturePanels(), QList<QWidget*>{firstPanel.data()});
    manager->dismissLastLiftedCapture();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(manager->liftedCapturePanels().isEmpty());
    // A third dismiss, with nothing left, must be harmless.
    manager->dismissLastLiftedCapture();

    cut(band);
    cut(band);
    // Hiding the overlay closes every panel and drops every cover at once.
    manager->toggleOverlay();
    EXPECT_TRUE(state().liftedCovers().isEmpty());
    EXPECT_TRUE(manager->liftedCapturePanels().isEmpty());
}

TEST_F(CaptureAndLiftTest, ThePanelFollowsADragAndItsButtonClosesItWithItsCover)
{
    cut(band);
    cut(QRectF(400, 300, 120, 90));
    QWidget* panel = manager->liftedCapturePanels().first();
    LiftedCaptureView* view = viewOf(panel);
    ASSERT_NE(view, nullptr);
    const auto send = [&](QEvent::Type type, QPointF screen, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, view->mapFromGlobal(screen), screen, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    // The enter event comes first, so the view sees the pointer over it before the press.
    QEnterEvent enter(QPointF(100, 50), QPointF(100, 50), QPointF(164, 144));
    QCoreApplication::sendEvent(view, &enter);

    // The press at (164, 144) is 100 and 50 pixels into the picture at (64, 94). Releasing at
    // (264, 344) moves the panel by (100, 200), to (164, 294).
    send(QEvent::MouseButtonPress, {164, 144}, Qt::LeftButton);
    send(QEvent::MouseMove, {200, 120}, Qt::LeftButton);
    send(QEvent::MouseMove, {264, 344}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {264, 344}, Qt::NoButton);
    EXPECT_EQ(pictureFrame(panel), QRect(164, 294, 200, 100));
    // Only the picture takes the pointer, not the shadow around it.
    const QMargins m = LiftedCaptureView::kShadowMargins;
    EXPECT_EQ(windows().regions.value(panel->windowHandle()), QRegion(m.left(), m.top(), 200, 100));
    // The cover stays where the region was cut.
    EXPECT_EQ(state().liftedCovers().first().rect, band);

    // The close button's centre is mapped to screen coordinates because send takes screen points.
    const QPointF button = view->mapToGlobal(view->closeButtonRect().center());
    send(QEvent::MouseButtonPress, button, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, button, Qt::NoButton);
    // Closing the first panel removes only its own cover, leaving the second band's cover and
    // panel.
    EXPECT_FALSE(shown(panel));
    ASSERT_EQ(state().liftedCovers().size(), 1);
    EXPECT_EQ(state().liftedCovers().first().rect, QRectF(400, 300, 120, 90));
    EXPECT_EQ(manager->liftedCapturePanels().size(), 1);
}

TEST_F(CaptureAndLiftTest, ACaptureThatOutlivesItsManagerIsDropped)
{
    // The manager is destroyed before the capture answers. The request was made once, and the
    // later advance must find nothing left to update.
    requestLift(band);
    manager.reset();
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(capturer.requested.size(), 1);
}

// ---- Keys typed into our own fields stay there

// Delivers a key as the desktop does: to the window, which hands it to its focused control.
void typeInto(QWidget* window, Qt::Key key, const QString& text = {})
{
    // Activations asked for earlier land first; then this window becomes the active one.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The key goes to the window handle, so the window's focused child receives it. Each character
    // of text follows as one Latin-1 key click.
    QTest::keyClick(window->windowHandle(), key, Qt::NoModifier);
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1(), Qt::NoModifier);
}

TEST_F(CaptureAndLiftTest, BackspaceInTheExportDialogsNameEditsTheNameAndLeavesTheSelection)
{
    stroke({60, 100}, {120, 150});
    stroke({600, 400}, {700, 450});
    // Both strokes are selected, so a Backspace that leaked out of the dialog would delete them.
    state().selectTool(DrawingTool::select);
    state().selectElements(QRectF(0, 0, 1000, 1000));
    ASSERT_EQ(state().selectedElementIDs().size(), 2);

    ExportManager exporter;
    exporter.showExportPanel(state(), ExportManager::ExportFormat::png, QSizeF(800, 600));
    QFileDialog* dialog = nullptr;
    // The dialog is found among the visible top-level widgets; if there are several, the last one
    // found is used.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(window); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText(QStringLiteral("slides"));
    typeInto(dialog, Qt::Key_Backspace);
    // A zero-length advance runs anything the key routing deferred before the check.
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(name->text(), QStringLiteral("slide"));
    EXPECT_EQ(state().elements().size(), 2) << "the strokes were not deleted";
    dialog->close();
}

TEST_F(CaptureAndLiftTest, KeysInTheCanvasTextFieldStayThereExceptItsEscape)
{
    // A lifted panel is open, so the test can check that the keys leave it open.
    cut(band);
    ASSERT_EQ(manager->liftedCapturePanels().size(), 1);
    // Back to draw mode, where a click with the text tool opens the field.
    manager->currentInteractionMode().switchTo(InteractionMode::draw);
    scheduler.advance(milliseconds(0));
    state().selectTool(DrawingTool::text);

    QWidget* canvas = manager->mainCanvas();
    auto* view = canvas->findChild<OverlayView*>();
    ASSERT_NE(view, nullptr);
    const QPointF at(600, 400);
    // A press and release at one point with the text tool open the canvas text field there.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &release);
    auto* field = canvas->findChild<TextInputOverlay*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    ASSERT_TRUE(state().isTextInputActive());

    // The A key followed by the characters b and c gives abc.
    typeInto(canvas, Qt::Key_A, QStringLiteral("bc"));
    ASSERT_EQ(field->text(), QStringLiteral("abc"));
    // Backspace removes the field's last character instead of acting on the panel or the drawing.
    typeInto(canvas, Qt::Key_Backspace);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(manager->liftedCapturePanels().size(), 1) << "the panel stays open";

    // Escape is the field's own rule: it closes the field without a text element.
    const qsizetype elements = state().elements().size();
    typeInto(canvas, Qt::Key_Escape);
    EXPECT_FALSE(state().isTextInputActive());
    EXPECT_EQ(state().elements().size(), elements);
}

} // namespace
