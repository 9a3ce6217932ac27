/*
 * Tests the onboarding window, a four-page tutorial whose animations run on a manual clock and
 * whose seen-flag goes to an in-memory preference store. The fixture builds and shows a view whose
 * dismiss callback counts calls and samples the stored flag at that moment, so a test can tell
 * whether the flag was written before the host was told. Tests page with button clicks and key
 * presses, advance the clock until transitions settle, then inspect the current picture, button
 * geometry, hover state, repainted regions and rendered stills. Stills are judged by pixel
 * differences against the bare window glass, not against reference images, and are saved for
 * looking at.
 */
#include "ui/onboarding/OnboardingView.h"
#include "UiSnapshot.h"
#include "platform/InMemoryPreferences.h"
#include "support/ManualAnimationClock.h"
#include "ui/VisualEffectBackground.h"
#include "ui/onboarding/HotkeyIllustration.h"
#include "ui/onboarding/ModesIllustration.h"
#include "ui/onboarding/OnboardingButton.h"
#include "ui/onboarding/OnboardingStyle.h"
#include "ui/onboarding/ToolsIllustration.h"
#include "ui/onboarding/WelcomeIllustration.h"

#include <QApplication>
#include <QBackingStore>
#include <QEnterEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The preference the view is expected to set when Next is pressed on the last page; read both
// inside the dismiss callback and afterwards.
const QString kHasSeenOnboarding = QStringLiteral("hasSeenOnboarding");

class OnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reading the flag here, rather than after the click returns, is what lets a test require
        // that the flag is stored before the host is told to dismiss.
        view = std::make_unique<OnboardingView>(preferences, clock.scheduler, [this] {
            ++dismissals;
            flagWhenDismissed = preferences.boolValue(kHasSeenOnboarding);
        });
        // Showing starts the first picture's loop; the hiding test relies on it already moving.
        view->show();
    }
    // Destroys the view, with any steps it has queued on the clock's scheduler, before the
    // fixture's clock and preferences go.
    void TearDown() override { view.reset(); }
    // Long enough for every page transition to settle and its leftovers to go.
    void settle()
    {
        // No event loop runs in these tests, so time passes only here; 1500 ms covers every page
        // transition.
        clock.advance(1500ms);
        // Delivers the events the view posted while the clock ran, so a finished transition's
        // leftovers are dealt with before the test looks.
        QCoreApplication::sendPostedEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, modifiers);
    }
    static void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    // qobject_cast gives null both for another picture type and for no picture, so this is false
    // in either case.
    template <typename Picture> bool shows() const { return qobject_cast<Picture*>(view->illustration()) != nullptr; }

    ManualAnimationClock clock;
    InMemoryPreferences preferences;
    std::unique_ptr<OnboardingView> view;
    int dismissals = 0;
    bool flagWhenDismissed = false;
};

TEST_F(OnboardingViewTest, StartsOnTheWelcomePageWithoutBackAndNextAcrossTheBar)
{
    EXPECT_EQ(view->size(), QSize(520, 580));
    EXPECT_EQ(view->step(), 0);
    EXPECT_TRUE(shows<WelcomeIllustration>());
    EXPECT_FALSE(view->backButton()->isVisible());
    // With no back button, Next spans the bar from the 40 margin: 40 + 440 = 480, leaving 40 on
    // the right of the 520-wide window.
    EXPECT_EQ(view->nextButton()->geometry().left(), 40);
    EXPECT_EQ(view->nextButton()->width(), 440);
    EXPECT_FALSE(view->hoverBack());
    EXPECT_FALSE(view->hoverNext());
}

TEST_F(OnboardingViewTest, PagesForwardAndBackByButtonsAndKeys)
{
    click(view->nextButton());
    EXPECT_EQ(view->step(), 1);
    EXPECT_TRUE(shows<HotkeyIllustration>());
    press(Qt::Key_Return);
    EXPECT_EQ(view->step(), 2);
    EXPECT_TRUE(shows<ModesIllustration>());
    settle();
    EXPECT_TRUE(view->backButton()->isVisible());
    // Back takes 88 at the left margin and a 10 gap follows, so Next runs from 138 to 480 and
    // keeps the same right edge as on the first page.
    EXPECT_EQ(view->backButton()->geometry(), QRect(40, view->nextButton()->y(), 88, 44));
    EXPECT_EQ(view->nextButton()->geometry().left(), 138);
    EXPECT_EQ(view->nextButton()->geometry().right() + 1, 480);

    click(view->backButton());
    EXPECT_EQ(view->step(), 1);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view->step(), 2);
    // Return with a modifier is not the default button's key; other keys do nothing.
    press(Qt::Key_Return, Qt::ShiftModifier);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    EXPECT_EQ(view->step(), 2);
    press(Qt::Key_Return);
    EXPECT_EQ(view->step(), 3);
    EXPECT_TRUE(shows<ToolsIllustration>());

    for (int i = 0; i < 3; ++i)
        click(view->backButton());
    EXPECT_EQ(view->step(), 0);
    EXPECT_TRUE(shows<WelcomeIllustration>());
    // Back is disabled as soon as the step reaches 0, while it is still animating away, so the
    // click below leaves the step at 0.
    EXPECT_FALSE(view->backButton()->isEnabled()); // sliding away, no longer a button
    click(view->backButton());
    EXPECT_EQ(view->step(), 0);
    settle();
    EXPECT_FALSE(view->backButton()->isVisible());
    EXPECT_EQ(view->nextButton()->width(), 440);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(OnboardingViewTest, TheLeftPictureFadesOutAndGoesWhileTheNewOneGrowsIn)
{
    OnboardingIllustration* left = view->illustration();
    ASSERT_NE(left, nullptr);
    // The QPointer, unlike the raw pointer, turns null once the leaving picture is deleted, which
    // is how the test sees it go.
    const QPointer<OnboardingIllustration> welcome = left;
    click(view->nextButton());
    // 100 ms into the transition both pictures exist: the old one grows past 1 as it fades, the
    // new one grows towards 1 from above 0.84.
    clock.advance(100ms);
    EXPECT_EQ(view->pictureCount(), 2);
    ASSERT_FALSE(welcome.isNull());
    EXPECT_TRUE(left->isLeaving());
    EXPECT_GT(left->presentationScale(), 1);
    EXPECT_LT(left->presentationOpacity(), 1);
    OnboardingIllustration* entering = view->illustration();
    ASSERT_NE(entering, nullptr);
    EXPECT_LT(entering->presentationScale(), 1);
    EXPECT_GT(entering->presentationScale(), 0.84);
    settle();
    EXPECT_TRUE(welcome.isNull());
    EXPECT_EQ(view->pictureCount(), 1);
    EXPECT_DOUBLE_EQ(entering->presentationScale(), 1);
    EXPECT_DOUBLE_EQ(entering->presentationOpacity(), 1);
}

TEST_F(OnboardingViewTest, ComingBackToAPageStartsItsPictureAfresh)
{
    click(view->nextButton());
    auto* first = qobject_cast<HotkeyIllustration*>(view->illustration());
    ASSERT_NE(first, nullptr);
    clock.advance(1000ms);
    EXPECT_TRUE(first->pressed());
    click(view->nextButton());
    // Moving to the next page makes the hotkey picture leave, which stops its loop for good.
    EXPECT_FALSE(first->isLooping());
    click(view->backButton());
    auto* again = qobject_cast<HotkeyIllustration*>(view->illustration());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_FALSE(again->pressed());
    EXPECT_FALSE(again->toolbarVisible());
    // A fresh instance restarts its cycle from zero: keys still up at 499 ms and down at 500 ms,
    // the same boundary as a first showing.
    clock.advance(499ms);
    EXPECT_FALSE(again->pressed());
    clock.advance(1ms);
    EXPECT_TRUE(again->pressed());
}

TEST_F(OnboardingViewTest, HidingTheWindowStopsEveryLoop)
{
    auto* welcome = qobject_cast<WelcomeIllustration*>(view->illustration());
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isMoving());
    view->hide();
    EXPECT_FALSE(welcome->isMoving());

    view->show();
    press(Qt::Key_Return);
    auto* hotkey = qobject_cast<HotkeyIllustration*>(view->illustration());
    ASSERT_NE(hotkey, nullptr);
    settle();
    EXPECT_TRUE(hotkey->isLooping());
    view->hide();
    EXPECT_FALSE(hotkey->isLooping());
    const bool pressed = hotkey->pressed();
    clock.advance(10s);
    EXPECT_EQ(hotkey->pressed(), pressed);
    // After hiding, nothing is left queued on the scheduler, so advancing 10 s changes nothing.
    EXPECT_EQ(clock.scheduler.pendingCount(), 0);
}

// The welcome picture moves for ever: each frame repaints only the part its motion reaches, and
// what the frames leave in the window is what a fresh paint of it shows.
TEST_F(OnboardingViewTest, PictureFramesRepaintOnlyWhereThePictureMoves)
{
    // Paint rects are only delivered once the window is exposed and has a backing store.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    settle();
    auto* welcome = qobject_cast<WelcomeIllustration*>(view->illustration());
    ASSERT_NE(welcome, nullptr);
    // Collects every paint rect in the view's coordinates, mapping those the picture receives
    // through mapTo; it never consumes the event.
    struct Painted final : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                const QRect r = static_cast<QPaintEvent*>(event)->rect();
                area = area.united(watched == view ? r : QRect(picture->mapTo(view, r.topLeft()), r.size()));
                ++count;
            }
            return false;
        }
        QWidget* view = nullptr;
        QWidget* picture = nullptr;
        QRect area;
        int count = 0;
    } painted;
    painted.view = view.get();
    painted.picture = welcome;
    QEvent request(QEvent::UpdateRequest);
    // Flushes whatever is already pending before the filter goes in, so only repaints caused by
    // the frames below are counted.
    QCoreApplication::sendEvent(view.get(), &request);
    view->installEventFilter(&painted);
    welcome->installEventFilter(&painted);
    for (int frame = 0; frame < 40; ++frame) {
        // Two frames per step, so each of the 40 requests has fresh motion to paint; at least one
        // paint per request is expected.
        clock.advance(ManualAnimationClock::kFrame * 2);
        QCoreApplication::sendEvent(view.get(), &request);
    }
    EXPECT_GE(painted.count, 40);
    // The picture's motion area mapped into view coordinates: every painted rect must fall inside
    // it, and it must cover under a quarter of the window.
    const QRect reach(welcome->mapTo(view.get(), welcome->widgetArea(welcome->motionArea()).topLeft()),
        welcome->widgetArea(welcome->motionArea()).size());
    EXPECT_TRUE(reach.contains(painted.area)) << "painted " << painted.area.x() << "," << painted.area.y() << " "
                                              << painted.area.width() << "x" << painted.area.height();
    EXPECT_LT(reach.width() * reach.height(), view->width() * view->height() / 4);

    const auto window
        = [this] { return static_cast<QImage*>(view->backingStore()->paintDevice())->copy(view->rect()); };
    const QImage shown = window();
    // A full synchronous repaint to compare with; any stale pixels left by the partial repaints
    // would show up as differences.
    view->repaint();
    const QImage fresh = window();
    // Around the picture: below it, the column's gradients round a little differently in parts.
    const QRect around = reach.adjusted(-20, -20, 20, 0).intersected(view->rect());
    int worst = 0;
    QRect differs;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            const QRgb a = shown.pixel(x, y), b = fresh.pixel(x, y);
            // The largest per-channel difference, alpha included; up to 2 is allowed for rounding.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            worst = std::max(worst, d);
            if (d > 2)
                differs = differs.united(QRect(x, y, 1, 1));
        }
    EXPECT_LE(worst, 2) << "differs in " << differs.x() << "," << differs.y() << " " << differs.width() << "x"
                        << differs.height();
}

TEST_F(OnboardingViewTest, NextOnTheLastPageStoresTheFlagThenDismissesOncePerPress)
{
    // Three Returns go from step 0 to the last step, 3.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Return);
    ASSERT_EQ(view->step(), 3);
    EXPECT_FALSE(preferences.storedValue(kHasSeenOnboarding).has_value());
    click(view->nextButton());
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(flagWhenDismissed);
    // Dismissing does not advance or hide the view; a second press below dismisses again, one call
    // per press.
    EXPECT_EQ(view->step(), 3); // the page stays; hiding is the host's
    press(Qt::Key_Return);
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(preferences.boolValue(kHasSeenOnboarding));
}

TEST_F(OnboardingViewTest, HoverFollowsThePointerAndEndsWhenBackGoes)
{
    const auto enter = [](QWidget* widget) {
        QEnterEvent event(QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &event);
    };
    enter(view->nextButton());
    EXPECT_TRUE(view->hoverNext());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->nextButton(), &leave);
    EXPECT_FALSE(view->hoverNext());

    // Moving to step 1 makes the back button appear so it can be entered.
    click(view->nextButton());
    enter(view->backButton());
    EXPECT_TRUE(view->hoverBack());
    // Back returns to step 0 and the button goes away, so its hover ends without any leave event
    // being sent.
    click(view->backButton());
    EXPECT_FALSE(view->hoverBack());
}

TEST(OnboardingTextTest, TheHotkeyPageNamesTheKeysOfAPcKeyboard)
{
    EXPECT_EQ(OnboardingView::bodyText(1),
        "Press Super+Shift+P anywhere to show or hide the drawing overlay. You can change this shortcut in Settings.");
    EXPECT_EQ(HotkeyIllustration::keyLabels(), (QStringList{"Super", "Shift", "P"}));
    // Step 0's text is taken unchanged from the step table.
    EXPECT_EQ(OnboardingView::bodyText(0), QString::fromUtf8(OnboardingView::obSteps[0].body));
}

// Whether a pixel shows something over the window's glass: it differs from the bare glass.
bool over(const QImage& image, const QImage& glass, int x, int y)
{
    const QRgb a = image.pixel(x, y);
    const QRgb b = glass.pixel(x, y);
    // The sum of the red, green and blue differences must exceed 30; alpha is ignored.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 30;
}

struct Dot {
    int width;
    bool accent;
};

// The page dots along row `y`, left to right.
std::vector<Dot> dotsOn(const QImage& image, const QImage& glass, int y)
{
    // Each run of adjacent pixels differing from the glass counts as one dot: a run from x = 200
    // to 206 is a dot 7 wide, marked accent if any of its pixels is strongly red.
    std::vector<Dot> dots;
    for (int x = 0; x < image.width(); ++x) {
        if (!over(image, glass, x, y))
            continue;
        Dot dot{0, false};
        for (; x < image.width() && over(image, glass, x, y); ++x) {
            ++dot.width;
            const QRgb pixel = image.pixel(x, y);
            dot.accent = dot.accent || (qRed(pixel) > 180 && qRed(pixel) > qBlue(pixel) + 40);
        }
        dots.push_back(dot);
    }
    return dots;
}

TEST_F(OnboardingViewTest, StillsShowThePageDotsAndTheTextSlidingOver)
{
    // The bare glass, painted the same way as the window's background, is the reference every
    // comparison below is made against.
    QImage glass = snapshotBackdrop(view->size());
    {
        QPainter painter(&glass);
        VisualEffectBackground::paint(painter, glass.rect(), 0, OnboardingStyle::obTint(), 0.62);
    }
    // Kept in the build folder to look at.
    const auto snap = [this](const QString& name) {
        QImage image = snapshotBackdrop(view->size());
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_TRUE(image.save(snapshotPath(name))) << name.toStdString();
        return image;
    };
    // The dots sit 24 above the buttons and are 7 high; the text is between them and the picture.
    const auto dotRow = [this] { return view->nextButton()->geometry().top() - 28; };
    const auto textRows
        = [this, &dotRow] { return std::pair(view->illustration()->geometry().bottom() + 1, dotRow() - 8); };
    // Text near either side edge: the body keeps 50 clear, a title is centred.
    const auto inkAtTheEdges = [&](const QImage& image) {
        std::pair<int, int> edges{0, 0};
        const auto [top, bottom] = textRows();
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 40; ++x) {
                edges.first += over(image, glass, x, y) ? 1 : 0;
                edges.second += over(image, glass, image.width() - 1 - x, y) ? 1 : 0;
            }
        return edges;
    };
    const auto expectSettledOn = [&](const QImage& image, int page) {
        const std::vector<Dot> dots = dotsOn(image, glass, dotRow());
        // Four pages give four dots; the current one is about 22 wide and red, the others about 7
        // wide and not red.
        ASSERT_EQ(dots.size(), 4u) << page;
        for (int i = 0; i < 4; ++i) {
            const Dot& dot = dots[size_t(i)];
            EXPECT_EQ(dot.accent, i == page) << page << " dot " << i;
            if (i == page)
                EXPECT_NEAR(dot.width, 22, 2) << page;
            else
                EXPECT_NEAR(dot.width, 7, 2) << page << " dot " << i;
        }
        EXPECT_EQ(inkAtTheEdges(image), std::pair(0, 0)) << page;
    };

    // Lets the first page's entrance finish before its still is taken.
    clock.advance(900ms);
    expectSettledOn(snap(QStringLiteral("onboarding-page-0.png")), 0);
    for (int page = 1; page < 4; ++page) {
        click(view->nextButton());
        if (page == 1) {
            // The first page's text leaves at the leading edge while the next comes in at the trailing one.
            clock.advance(120ms);
            const auto [leading, trailing] = inkAtTheEdges(snap(QStringLiteral("onboarding-turning.png")));
            EXPECT_GT(leading, 50);
            EXPECT_GT(trailing, 50);
        }
        // 1200 ms settles each turn before the dots and text are checked.
        clock.advance(1200ms);
        expectSettledOn(snap(QStringLiteral("onboarding-page-%1.png").arg(page)), page);
    }
}

} // namespace
