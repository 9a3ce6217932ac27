/*
 * Checks the first-start tutorial window. A first launch shows the real tutorial instead of the
 * overlay, and finishing it records the seen flag and shows the overlay. Reopening it replaces the
 * old window and leaves the overlay alone. Closing it unfinished writes no flag and leaves no
 * timers pending. Defaults are registered before any delegate exists. launch() installs a factory
 * that builds OnboardingView windows, so the delegate shows the real tutorial, and the manual
 * clock advances the fake platform's scheduler.
 */
#include "app/AppDelegate.h"
#include "app/OverlayWindowManager.h"
#include "platform/HotkeyRegistry.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "render/ActiveRenderer.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "support/FakePlatform.h"
#include "support/ManualAnimationClock.h"
#include "ui/ToolbarLook.h"
#include "ui/onboarding/OnboardingView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

const QString kHasSeenOnboarding = QStringLiteral("hasSeenOnboarding");

// A delegate wired with the real tutorial, as the program starts it.
class OnboardingWindowTest : public ::testing::Test {
protected:
    // The defaults must be in the preferences before launch() builds a delegate that reads them.
    void SetUp() override { SettingsStore::registerDefaults(preferences); }
    void TearDown() override
    {
        // The delegate is null when a test never reached launch(), so there is no window to ask
        // for.
        if (delegate)
            delete delegate->onboardingWindow();
        delegate.reset();
    }
    void launch()
    {
        delegate = std::make_unique<AppDelegate>(*platform, bindings, renderer, toolbarLook);
        // The factory has to be set before applicationDidFinishLaunching, or the first-start
        // tutorial would not be built through it.
        delegate->setOnboardingFactory([this](std::function<void()> onDismiss) {
            return OnboardingView::createWindow(preferences, platform.scheduler, std::move(onDismiss));
        });
        delegate->applicationDidFinishLaunching();
        // The clock drives the platform scheduler, so this runs whatever launch queued with a
        // delay of up to 200 ms before the checks below.
        clock.advance(200ms); // past the launch sweep
    }
    // Yields null when there is no tutorial window or when it is not an OnboardingView.
    OnboardingView* tutorial() const { return qobject_cast<OnboardingView*>(delegate->onboardingWindow()); }
    // Presses Return once per page, so the last press finishes the tutorial from its first page.
    static void finish(OnboardingView* view)
    {
        for (int i = 0; i < OnboardingView::kPageCount; ++i)
            QTest::keyClick(view, Qt::Key_Return);
    }

    // Members are built in declaration order: the platform comes first, so the references and
    // stores below bind to its members.
    FakePlatform platform;
    ManualAnimationClock clock{platform.scheduler};
    InMemoryPreferences& preferences = platform.preferences;
    NullHotkeyGrabber& grabber = platform.grabber;
    ToolBindingsStore bindings{preferences};
    ActiveRenderer renderer;
    ToolbarLook toolbarLook;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(OnboardingWindowTest, TheFirstStartShowsTheTutorialAndFinishingItShowsTheOverlay)
{
    launch();
    OnboardingView* first = tutorial();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible()); // the launch sweep spares it
    EXPECT_EQ(first->size(), QSize(520, 580));
    EXPECT_FALSE(delegate->overlayWindowManager()->isActive());

    finish(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(preferences.boolValue(kHasSeenOnboarding));
    EXPECT_TRUE(delegate->overlayWindowManager()->isActive());

    // Opened again from the menu: a new window on the first page, the old one released, and
    // finishing it leaves the overlay as it was.
    const QPointer<QWidget> old = first;
    delegate->showTutorial();
    // Flushes deleteLater requests, so a released window is really destroyed before the QPointer
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    OnboardingView* again = tutorial();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->step(), 0);
    finish(again);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(delegate->overlayWindowManager()->isActive());
    EXPECT_TRUE(preferences.boolValue(kHasSeenOnboarding));
}

TEST_F(OnboardingWindowTest, ClosingTheTutorialLeavesTheFlagAndStopsItsPictures)
{
    launch();
    OnboardingView* view = tutorial();
    ASSERT_NE(view, nullptr);
    view->close();
    EXPECT_FALSE(view->isVisible());
    // The key must be absent, not just false: closing must not write it at all.
    EXPECT_FALSE(preferences.storedValue(kHasSeenOnboarding).has_value());
    EXPECT_FALSE(delegate->overlayWindowManager()->isActive());
    // Nothing of the tutorial is left ticking.
    clock.advance(5s);
    // Five seconds on the clock runs every due timer, and the queue must then be empty.
    EXPECT_EQ(clock.scheduler.pendingCount(), 0);
}

} // namespace
