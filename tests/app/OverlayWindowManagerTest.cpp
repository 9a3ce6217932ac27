#include "app/OverlayWindowManager.h"
#include "app/AppComposition.h"
#include "app/AppDelegate.h"

#include "platform/AccessibilityTrust.h"
#include "platform/DesktopNotifier.h"
#include "platform/DisplayIdentifiers.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "platform/WindowLevel.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "state/DrawingState.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "ui/SharedColorPanel.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

using std::chrono::milliseconds;

bool visible(const QWidget* window)
{
    return window != nullptr && window->isVisible();
}

TEST(OverlayRulesTest, LevelAndClickThroughTable)
{
    struct Case {
        InteractionMode mode;
        DrawingTool tool;
        bool settingsOpen;
        int level;
        bool ignoresMouse;
    };
    const Case cases[] = {
        {InteractionMode::draw, DrawingTool::pen, false, 1000, false},
        {InteractionMode::draw, DrawingTool::select, false, 1000, false},
        {InteractionMode::draw, DrawingTool::cursor, false, 3, true},
        {InteractionMode::interact, DrawingTool::pen, false, 3, true},
        {InteractionMode::interact, DrawingTool::cursor, false, 3, true},
        // The settings window keeps the canvases below it whatever the mode and tool.
        {InteractionMode::draw, DrawingTool::pen, true, 0, false},
        {InteractionMode::interact, DrawingTool::pen, true, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayWindowManager::canvasLevel(c.mode, c.tool, c.settingsOpen), c.level);
        EXPECT_EQ(OverlayWindowManager::canvasIgnoresMouse(c.mode, c.tool), c.ignoresMouse);
    }
}

TEST(OverlayRulesTest, ToolbarFrameAndFitting)
{
    EXPECT_EQ(OverlayWindowManager::toolbarFrame(QRect(0, 0, 1920, 1080)), QRect(20, 350, 72, 380));
    EXPECT_EQ(OverlayWindowManager::toolbarFrame(QRect(1920, 100, 1280, 800)), QRect(1940, 310, 72, 380));
    EXPECT_EQ(OverlayWindowManager::fittedPanelSize(QSize(72, 380), QSizeF(71.2, 300.4)), QSize(72, 301));
    EXPECT_EQ(OverlayWindowManager::fittedPanelSize(QSize(72, 301), QSizeF(71.2, 300.4)), std::nullopt);
    EXPECT_EQ(OverlayWindowManager::fittedPanelSize(QSize(72, 301), QSizeF(72, 301)), std::nullopt);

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
        EXPECT_EQ(OverlayWindowManager::fittedPanelFrame(c.current, c.size, screen), c.frame);
    EXPECT_EQ(OverlayWindowManager::fittedPanelFrame(QRect(20, 210, 72, 380), QSize(134, 712), QRect()),
        QRect(20, 210, 134, 712));
}

struct UntrustedProcess : AccessibilityTrust {
    int prompts = 0;
    bool isProcessTrusted() const override { return false; }
    void requestTrustPrompt() override { ++prompts; }
};

TEST(OverlayRulesTest, TheAccessibilityPromptIsAskedOnce)
{
    InMemoryPreferences preferences;
    UntrustedProcess untrusted;
    OverlayWindowManager::promptForAccessibilityOnce(untrusted, preferences);
    OverlayWindowManager::promptForAccessibilityOnce(untrusted, preferences);
    EXPECT_EQ(untrusted.prompts, 1);
    EXPECT_TRUE(preferences.boolValue(QStringLiteral("hasPromptedAccessibility")));

    InMemoryPreferences fresh;
    AccessibilityTrust trusted;
    OverlayWindowManager::promptForAccessibilityOnce(trusted, fresh);
    EXPECT_FALSE(fresh.storedValue(QStringLiteral("hasPromptedAccessibility")).has_value());
}

// A launched delegate and its manager over in-memory preferences, a manual clock and a fake grab.
struct ShellFixture : ::testing::Test {
    InMemoryPreferences preferences;
    ManualScheduler scheduler;
    NullHotkeyGrabber grabber;
    std::unique_ptr<AppDelegate> delegate;

    void SetUp() override
    {
        Preferences::setShared(&preferences);
        SettingsStore::registerDefaults(preferences);
        preferences.setBool(QStringLiteral("hasSeenOnboarding"), true);
        ToolBindingsStore::reloadShared(preferences);
        Scheduler::setShared(&scheduler);
        HotkeyRegistry::shared().setGrabber(&grabber);
    }
    void TearDown() override
    {
        delegate.reset();
        HotkeyRegistry::shared().setGrabber(nullptr);
        Scheduler::setShared(nullptr);
    }
    void launch()
    {
        delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching();
        scheduler.advance(milliseconds(0));
    }
    OverlayWindowManager& manager() { return *delegate->overlayWindowManager(); }
    int levelOfCanvases()
    {
        const QList<QWidget*> canvases = manager().canvasWindowList();
        return canvases.isEmpty() ? -1 : WindowSystem::shared().level(canvases.first()->windowHandle());
    }
    static HotkeyCombination combo(char32_t c, KeyModifiers m) { return {NamedKey::none, c, m}; }
};

TEST_F(ShellFixture, OneCanvasPerScreenAndAToolbarPanelAllHiddenAtStart)
{
    launch();
    EXPECT_EQ(manager().canvasWindowList().size(), QGuiApplication::screens().size());
    const QWidget* panel = manager().toolbarPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel == nullptr ? QRect() : panel->geometry(),
        OverlayWindowManager::toolbarFrame(QGuiApplication::primaryScreen()->geometry()));
    EXPECT_FALSE(manager().isActive());
    // Out of the window manager's hands: no desktop fits them to its work area or restacks them.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    for (QWidget* canvas : manager().canvasWindowList()) {
        EXPECT_FALSE(canvas->isVisible());
        EXPECT_TRUE(canvas->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    }
    EXPECT_TRUE(delegate->hasMainHotkey());
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{combo(U'p', KeyModifier::command | KeyModifier::shift)});
}

TEST_F(ShellFixture, ToolHotkeysAreHeldOnlyWhileShown)
{
    launch();
    // A bindings change while hidden grabs nothing for the desktop.
    emit ToolBindingsStore::shared().bindingsChanged();
    EXPECT_EQ(grabber.held().size(), 1);

    delegate->toggleOverlay();
    EXPECT_TRUE(manager().isActive());
    // The main hotkey, nine tool bindings and seven editing keys.
    EXPECT_EQ(grabber.held().size(), 1 + 9 + 7);
    EXPECT_TRUE(grabber.held().contains(combo(U'1', KeyModifier::control)));

    grabber.press(combo(U'2', KeyModifier::control));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(manager().drawingState().selectedTool(), DrawingTool::highlighter);

    delegate->toggleOverlay();
    EXPECT_FALSE(manager().isActive());
    EXPECT_EQ(grabber.held().size(), 1);
}

TEST_F(ShellFixture, SizeHotkeysStopAtTheirLimits)
{
    launch();
    delegate->toggleOverlay();
    DrawingState& state = manager().drawingState();
    state.setStrokeThickness(30);
    grabber.press(combo(U'=', KeyModifier::command));
    scheduler.advance(milliseconds(0));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(state.strokeThickness(), 30);
    state.setStrokeThickness(1);
    grabber.press(combo(U'-', KeyModifier::command));
    scheduler.advance(milliseconds(0));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(state.strokeThickness(), 1);
    state.selectTool(DrawingTool::rectangle);
    const double before = state.strokeThickness();
    grabber.press(combo(U'=', KeyModifier::command));
    scheduler.advance(milliseconds(0));
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(state.strokeThickness(), before);
}

TEST_F(ShellFixture, AFailedNewMainHotkeyKeepsTheOldOne)
{
    launch();
    const HotkeyCombination superShiftP = combo(U'p', KeyModifier::command | KeyModifier::shift);
    grabber.takeByOtherProgram(combo(U'l', KeyModifier::command | KeyModifier::shift));
    delegate->handleHotkeyChanged(QStringLiteral("⇧⌘L"));
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{superShiftP});
    EXPECT_EQ(delegate->mainHotkeyCode(), 35u);

    delegate->handleHotkeyChanged(QStringLiteral("⌃⌥K"));
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{combo(U'k', KeyModifier::control | KeyModifier::option)});
    EXPECT_EQ(delegate->mainHotkeyCode(), 40u);

    // Texts without a usable key change nothing.
    for (const QString& text : {QStringLiteral("⌘⇧"), QStringLiteral("⌘é"), QStringLiteral(""), QStringLiteral("⌘⇧F13"),
             QStringLiteral("⌘⇧Enter")})
        delegate->handleHotkeyChanged(text);
    EXPECT_EQ(delegate->mainHotkeyCode(), 40u);

    grabber.press(combo(U'k', KeyModifier::control | KeyModifier::option));
    scheduler.advance(milliseconds(0));
    EXPECT_TRUE(manager().isActive());
}

struct RecordingNotifier final : DesktopNotifier {
    QStringList posts;
    void post(const QString& title, const QString& message) override { posts << title + QLatin1Char('|') + message; }
};

TEST_F(ShellFixture, ATakenMainHotkeyIsAnnouncedOnTheDesktopOncePerCombination)
{
    RecordingNotifier notifier;
    grabber.takeByOtherProgram(combo(U'p', KeyModifier::command | KeyModifier::shift));
    grabber.takeByOtherProgram(combo(U'l', KeyModifier::control | KeyModifier::option));
    delegate = std::make_unique<AppDelegate>();
    delegate->setDesktopNotifier(&notifier);
    delegate->applicationDidFinishLaunching();
    ASSERT_EQ(notifier.posts.size(), 1);
    EXPECT_TRUE(notifier.posts[0].contains(QStringLiteral("Super+Shift+P is already used")));
    EXPECT_TRUE(notifier.posts[0].contains(QStringLiteral("Settings")));

    // The user picks another taken one, then tries it again: each is said once.
    for (int i = 0; i < 2; ++i)
        delegate->handleHotkeyChanged(QStringLiteral("⌃⌥L"));
    ASSERT_EQ(notifier.posts.size(), 2);
    EXPECT_TRUE(notifier.posts[1].contains(QStringLiteral("Ctrl+Alt+L")));

    // A free one is not announced.
    delegate->handleHotkeyChanged(QStringLiteral("⌃⌥K"));
    EXPECT_EQ(notifier.posts.size(), 2);
    EXPECT_TRUE(delegate->hasMainHotkey());
}

TEST_F(ShellFixture, TheColourPanelFloatsAboveTheCanvasesOnlyWhileTheOverlayIsShown)
{
    launch();
    QColorDialog* colour = SharedColorPanel::panel();
    const auto level = [&] { return WindowSystem::shared().level(colour->windowHandle()); };
    manager().toggleOverlay();
    EXPECT_EQ(level(), WindowLevel::popUp);
    // Whatever set it lower meanwhile, showing the panel raises it again on the next turn.
    WindowSystem::shared().setLevel(colour->windowHandle(), WindowLevel::normal);
    colour->show();
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(level(), WindowLevel::popUp);
    colour->hide();

    manager().toggleOverlay();
    EXPECT_EQ(level(), WindowLevel::floating);
    // Hidden, the overlay no longer watches it.
    colour->show();
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(level(), WindowLevel::floating);
    colour->hide();

    // Shown twice in a row, one observation.
    manager().toggleOverlay();
    manager().toggleOverlay();
    manager().toggleOverlay();
    EXPECT_EQ(level(), WindowLevel::popUp);
}

TEST_F(ShellFixture, TheStoredHotkeyTextChoosesTheMainHotkey)
{
    struct Case {
        std::optional<QString> stored;
        quint32 code;
    };
    // A key name the table lacks is refused whole, not taken for its last character (3, R).
    for (const Case& c : {Case{QStringLiteral("⌘⇧D"), 2}, Case{QStringLiteral("⌘⇧!"), 35}, Case{std::nullopt, 35},
             Case{QStringLiteral("⌘⇧F13"), 35}, Case{QStringLiteral("⌘⇧Enter"), 35}}) {
        if (c.stored)
            preferences.setString(QStringLiteral("globalHotkey"), *c.stored);
        else
            preferences.removeValue(QStringLiteral("globalHotkey"));
        launch();
        EXPECT_EQ(delegate->mainHotkeyCode(), c.code) << c.stored.value_or("none").toStdString();
        delegate.reset();
    }
}

TEST_F(ShellFixture, TheMainHotkeyTogglesWithTheModeRule)
{
    launch();
    const HotkeyCombination superShiftP = combo(U'p', KeyModifier::command | KeyModifier::shift);
    grabber.press(superShiftP);
    scheduler.advance(milliseconds(0));
    EXPECT_TRUE(manager().isActive());
    manager().currentInteractionMode().switchTo(InteractionMode::interact);
    grabber.press(superShiftP);
    scheduler.advance(milliseconds(0));
    EXPECT_TRUE(manager().isActive());
    EXPECT_EQ(manager().currentInteractionMode().currentMode(), InteractionMode::draw);
    grabber.press(superShiftP);
    scheduler.advance(milliseconds(0));
    EXPECT_FALSE(manager().isActive());
}

TEST_F(ShellFixture, ModeAndToolChangesWhileTheSettingsWindowIsOpenKeepTheCanvasesDown)
{
    launch();
    delegate->toggleOverlay();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    manager().lowerCanvasForPanel();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    manager().currentInteractionMode().switchTo(InteractionMode::interact);
    manager().drawingState().selectTool(DrawingTool::marker);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    manager().restoreCanvasLevel();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::floating);
    for (QWidget* canvas : manager().canvasWindowList())
        EXPECT_TRUE(WindowSystem::shared().ignoresMouseEvents(canvas->windowHandle()));
    EXPECT_TRUE(manager().hasInteractKeyMonitor());
    manager().currentInteractionMode().switchTo(InteractionMode::draw);
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    EXPECT_FALSE(manager().hasInteractKeyMonitor());
}

TEST_F(ShellFixture, TheLaunchSweepSparesAnOverlayShownAtStart)
{
    preferences.setBool(QStringLiteral("showToolbarOnStartup"), true);
    QWidget stray;
    stray.show();
    launch();
    EXPECT_TRUE(manager().isActive());
    scheduler.advance(milliseconds(100));
    EXPECT_FALSE(stray.isVisible());
    for (QWidget* canvas : manager().canvasWindowList())
        EXPECT_TRUE(canvas->isVisible());
    EXPECT_TRUE(visible(manager().toolbarPanel()));
}

TEST_F(ShellFixture, EachTutorialOpeningReleasesTheWindowBefore)
{
    std::function<void()> lastDismiss;
    launch();
    delegate->setOnboardingFactory([&](std::function<void()> onDismiss) {
        lastDismiss = std::move(onDismiss);
        return new QWidget;
    });
    delegate->showTutorial();
    QPointer<QWidget> first = delegate->onboardingWindow();
    delegate->showTutorial();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    lastDismiss();
    EXPECT_FALSE(visible(delegate->onboardingWindow()));
    EXPECT_FALSE(manager().isActive()); // the tutorial leaves the overlay as it was
    delete delegate->onboardingWindow();
}

// Under a canvas in draw mode the tutorial's buttons could not be clicked.
TEST_F(ShellFixture, TheTutorialFloatsAboveShownCanvasesUntilItGoes)
{
    std::function<void()> lastDismiss;
    launch();
    delegate->setOnboardingFactory([&](std::function<void()> onDismiss) {
        lastDismiss = std::move(onDismiss);
        return new QWidget;
    });
    delegate->setSettingsFactory([] { return new QWidget; });
    delegate->toggleOverlay();
    ASSERT_EQ(levelOfCanvases(), WindowLevel::canvas);

    delegate->showTutorial();
    QWidget* tutorial = delegate->onboardingWindow();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(WindowSystem::shared().level(tutorial->windowHandle()), WindowLevel::floating);
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    lastDismiss();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    EXPECT_TRUE(manager().isActive());

    // With the settings window open too, the canvases wait for both to go.
    delegate->showTutorial();
    delegate->openSettings();
    lastDismiss();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal) << "the settings window is still open";
    delegate->settingsWindow()->close();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);

    delegate->showTutorial();
    delegate->openSettings();
    delegate->settingsWindow()->close();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal) << "the tutorial is still open";
    delegate->onboardingWindow()->close();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    delete delegate->settingsWindow();
    delete delegate->onboardingWindow();
}

TEST_F(ShellFixture, TheSettingsWindowOpensOnceAndHoldsTheCanvasesDownWhileShown)
{
    launch();
    int built = 0;
    delegate->setSettingsFactory([this, &built] {
        ++built;
        return composeSettingsWindow(*delegate);
    });
    delegate->toggleOverlay();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);

    delegate->openSettings();
    auto* window = qobject_cast<SettingsWindow*>(delegate->settingsWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), SettingsView::kSize);
    EXPECT_EQ(WindowSystem::shared().level(window->windowHandle()), WindowLevel::floating);
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);

    // A second opening raises the same window, with the page it had.
    window->view()->setSelectedTab(SettingsTab::drawing);
    delegate->openSettings();
    EXPECT_EQ(delegate->settingsWindow(), window);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(window->view()->selectedTab(), SettingsTab::drawing);

    window->close();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);

    delegate->openKeyboardShortcuts();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    scheduler.advance(milliseconds(80));
    EXPECT_EQ(window->view()->selectedTab(), SettingsTab::shortcuts);
    EXPECT_EQ(built, 1);
    window->close();
    delete window;
}

} // namespace

namespace {

// What a later start of the program asks for: the way to the menu where there is no tray.
TEST_F(ShellFixture, ALaterStartsRequestRunsTheMenusAction)
{
    launch();
    int settingsMade = 0;
    int tutorialsMade = 0;
    delegate->setSettingsFactory([&] {
        ++settingsMade;
        return new QWidget;
    });
    delegate->setOnboardingFactory([&](std::function<void()>) {
        ++tutorialsMade;
        return new QWidget;
    });

    delegate->handleLaunchRequest(LaunchRequest::toggle);
    EXPECT_TRUE(manager().isActive());
    delegate->handleLaunchRequest(LaunchRequest::toggle);
    EXPECT_FALSE(manager().isActive());

    delegate->handleLaunchRequest(LaunchRequest::settings);
    EXPECT_EQ(settingsMade, 1);
    delegate->handleLaunchRequest(LaunchRequest::tutorial);
    scheduler.advance(milliseconds(100));
    EXPECT_EQ(tutorialsMade, 1);

    ASSERT_NE(delegate->menu(), nullptr);
    delegate->handleLaunchRequest(LaunchRequest::menu);
    EXPECT_TRUE(delegate->menu()->isVisible());
    delegate->menu()->hide();
}

} // namespace
