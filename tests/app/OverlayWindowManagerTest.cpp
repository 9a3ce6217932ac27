/*
 * Checks the shell around the overlay through ShellFixture, which supplies a fake platform, hotkey
 * grabber, scheduler and a delegate started by launch(). At start there is one hidden canvas per
 * screen and a toolbar panel. The tests cover parsing, grabbing and announcing the main hotkey,
 * and the levels of the colour panel and canvases as the overlay, settings, tutorial, dialogs and
 * minimised windows come and go. They also cover the launch sweep, requests from later starts, and
 * the toolbar theme following the portal or the palette. Most checks read levels from the fake
 * window service, advancing the scheduler first where the delegate reacts on a later turn.
 */
#include "app/OverlayWindowManager.h"
#include "app/AppComposition.h"

#include "ShellFixture.h"

#include "app/OverlayLevels.h"
#include "platform/DesktopColorScheme.h"
#include "platform/DesktopNotifier.h"
#include "platform/DisplayIdentifiers.h"
#include "platform/WindowLevel.h"
#include "state/DrawingState.h"
#include "ui/SharedColorPanel.h"
#include "ui/ToolbarLook.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace {

using std::chrono::milliseconds;

// Treats null as not visible, for windows the delegate may not have made.
bool visible(const QWidget* window)
{
    return window != nullptr && window->isVisible();
}

TEST_F(ShellFixture, OneCanvasPerScreenAndAToolbarPanelAllHiddenAtStart)
{
    launch();
    // One canvas for each screen Qt reports.
    EXPECT_EQ(manager().canvasWindowList().size(), QGuiApplication::screens().size());
    const QWidget* panel = manager().toolbarPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel == nullptr ? QRect() : panel->geometry(),
        OverlayLevels::toolbarFrame(QGuiApplication::primaryScreen()->geometry()));
    EXPECT_FALSE(manager().isActive());
    // Out of the window manager's hands: no desktop fits them to its work area or restacks them.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    for (QWidget* canvas : manager().canvasWindowList()) {
        EXPECT_FALSE(canvas->isVisible());
        EXPECT_TRUE(canvas->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    }
    EXPECT_TRUE(delegate->hasMainHotkey());
    // While hidden, the only grab is the main hotkey, Super+Shift+P by default.
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{combo(U'p', KeyModifier::command | KeyModifier::shift)});
}

TEST_F(ShellFixture, AFailedNewMainHotkeyKeepsTheOldOne)
{
    launch();
    const HotkeyCombination superShiftP = combo(U'p', KeyModifier::command | KeyModifier::shift);
    // Marking Shift+Super+L as taken makes the grab of the new combination fail.
    grabber.takeByOtherProgram(combo(U'l', KeyModifier::command | KeyModifier::shift));
    // The grab fails, so the old combination stays held and the code stays 35.
    delegate->handleHotkeyChanged(QStringLiteral("⇧⌘L"));
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{superShiftP});
    EXPECT_EQ(delegate->mainHotkeyCode(), 35u);

    // This combination is free, so it replaces the old one and the code becomes 40.
    delegate->handleHotkeyChanged(QStringLiteral("⌃⌥K"));
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{combo(U'k', KeyModifier::control | KeyModifier::option)});
    EXPECT_EQ(delegate->mainHotkeyCode(), 40u);

    // Texts without a usable key change nothing.
    for (const QString& text : {QStringLiteral("⌘⇧"), QStringLiteral("⌘é"), QStringLiteral(""), QStringLiteral("⌘⇧F13"),
             QStringLiteral("⌘⇧Enter")})
        delegate->handleHotkeyChanged(text);
    EXPECT_EQ(delegate->mainHotkeyCode(), 40u);

    // The newly held combination shows the overlay on the next turn.
    grabber.press(combo(U'k', KeyModifier::control | KeyModifier::option));
    scheduler.advance(milliseconds(0));
    EXPECT_TRUE(manager().isActive());
}

// Keeps each post as "title|message", so tests can search both parts at once.
struct RecordingNotifier final : DesktopNotifier {
    QStringList posts;
    void post(const QString& title, const QString& message) override { posts << title + QLatin1Char('|') + message; }
};

TEST_F(ShellFixture, ATakenMainHotkeyIsAnnouncedOnTheDesktopOncePerCombination)
{
    RecordingNotifier notifier;
    // The default and Ctrl+Alt+L are both taken before launch, so the launch grab fails and is
    // announced.
    grabber.takeByOtherProgram(combo(U'p', KeyModifier::command | KeyModifier::shift));
    grabber.takeByOtherProgram(combo(U'l', KeyModifier::control | KeyModifier::option));
    delegate = std::make_unique<AppDelegate>(*platform, bindings, renderer, toolbarLook);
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
    // Reads the shared colour dialog's level through the fake window service.
    QColorDialog* colour = SharedColorPanel::panel(*platform->windows);
    const auto level = [&] { return platform->windows->level(colour->windowHandle()); };
    manager().toggleOverlay();
    // Showing the overlay lifts the colour panel to popUp.
    EXPECT_EQ(level(), WindowLevel::popUp);
    // Whatever set it lower meanwhile, showing the panel raises it again on the next turn.
    platform->windows->setLevel(colour->windowHandle(), WindowLevel::normal);
    colour->show();
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(level(), WindowLevel::popUp);
    colour->hide();

    manager().toggleOverlay();
    // Hiding the overlay drops the panel to floating.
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
    // Pairs stored text with the expected code. For example, "⌘⇧!" keeps the default 35 because
    // "!" is refused, and "⌥K" gives 40 like the Ctrl+Alt+K grab above.
    struct Case {
        std::optional<QString> stored;
        quint32 code;
    };
    // A key name the table lacks is refused whole, not taken for its last character (3, R). A
    // key without Ctrl, Alt or Super would fire at every typed letter: the standard one stays.
    for (const Case& c : {Case{QStringLiteral("⌘⇧D"), 2}, Case{QStringLiteral("⌘⇧!"), 35}, Case{std::nullopt, 35},
             Case{QStringLiteral("⌘⇧F13"), 35}, Case{QStringLiteral("⌘⇧Enter"), 35}, Case{QStringLiteral("K"), 35},
             Case{QStringLiteral("⇧K"), 35}, Case{QStringLiteral("⌥K"), 40}, Case{QStringLiteral("⌃D"), 2}}) {
        // The text is written or removed before each launch, and the delegate is reset afterwards
        // so the next case starts fresh.
        if (c.stored)
            preferences.setString(QStringLiteral("globalHotkey"), *c.stored);
        else
            preferences.removeValue(QStringLiteral("globalHotkey"));
        launch();
        EXPECT_EQ(delegate->mainHotkeyCode(), c.code) << c.stored.value_or("none").toStdString();
        delegate.reset();
    }
}

TEST_F(ShellFixture, ANewHotkeyWithoutCtrlAltOrSuperKeepsThePreviousOne)
{
    launch();
    const HotkeyCombination superShiftP = combo(U'p', KeyModifier::command | KeyModifier::shift);
    // Shift alone, no modifier, or Shift with a space: none has Ctrl, Alt or Super, so the default
    // stays grabbed.
    for (const char* text : {"K", "⇧K", "⇧ "}) {
        delegate->handleHotkeyChanged(QString::fromUtf8(text));
        EXPECT_EQ(delegate->mainHotkeyCode(), 35u) << text;
        EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{superShiftP}) << text;
    }
    // Alt alone is enough: K is grabbed with the option modifier only.
    delegate->handleHotkeyChanged(QStringLiteral("⌥K"));
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{combo(U'k', KeyModifier::option)});
}

TEST_F(ShellFixture, TheMainHotkeyTogglesWithTheModeRule)
{
    launch();
    const HotkeyCombination superShiftP = combo(U'p', KeyModifier::command | KeyModifier::shift);
    // From hidden a press shows the overlay. Shown in interact mode, a press switches to draw
    // instead of hiding. Shown in draw mode, a press hides it.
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
    // Shown in draw mode, the canvases sit at the canvas level.
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    // Any shown top-level widget counts as our window and lowers the canvases to normal.
    QWidget settings;
    settings.show();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    manager().currentInteractionMode().switchTo(InteractionMode::interact);
    manager().drawingState().selectTool(DrawingTool::marker);
    scheduler.advance(milliseconds(0));
    // Mode and tool changes while the window is open must not lift the canvases.
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    settings.hide();
    // With the window gone, interact mode with the marker puts the canvases at floating and lets
    // mouse events through.
    EXPECT_EQ(levelOfCanvases(), WindowLevel::floating);
    for (QWidget* canvas : manager().canvasWindowList())
        EXPECT_TRUE(platform->windows->ignoresMouseEvents(canvas->windowHandle()));
    EXPECT_TRUE(manager().keyboard().hasInteractKeyMonitor());
    manager().currentInteractionMode().switchTo(InteractionMode::draw);
    // Back in draw mode the canvases return to the canvas level and the interact monitor goes
    // away.
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    EXPECT_FALSE(manager().keyboard().hasInteractKeyMonitor());
}

TEST_F(ShellFixture, TheLaunchSweepSparesAnOverlayShownAtStart)
{
    // With this preference the launch shows the overlay. After 100 ms the sweep hides the stray
    // widget shown before launch, but not the canvases or panel.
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
    // Keeps the callback the delegate hands the factory, so the test can dismiss the window the
    // way a real tutorial would.
    std::function<void()> lastDismiss;
    launch();
    delegate->setOnboardingFactory([&](std::function<void()> onDismiss) {
        lastDismiss = std::move(onDismiss);
        return new QWidget;
    });
    delegate->showTutorial();
    QPointer<QWidget> first = delegate->onboardingWindow();
    delegate->showTutorial();
    // Flushes deferred deletes, showing that the second opening released the first window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    // Dismissing hides the window and does not show the overlay.
    lastDismiss();
    EXPECT_FALSE(visible(delegate->onboardingWindow()));
    EXPECT_FALSE(manager().isActive()); // the tutorial leaves the overlay as it was
    // The test deletes the last window itself, as nothing else does here.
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
    // The tutorial is set to floating and the shown canvases drop to normal so its buttons can be
    // clicked.
    EXPECT_EQ(platform->windows->level(tutorial->windowHandle()), WindowLevel::floating);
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

// However the tutorial came to the screen, and however often, the canvases lie below it
// while it is there.
TEST_F(ShellFixture, TheTutorialOfAFirstStartAndASecondOpeningStayAboveTheCanvases)
{
    // The flag is set false explicitly, so the first launch opens the tutorial.
    preferences.setBool(QStringLiteral("hasSeenOnboarding"), false);
    std::vector<QPointer<QWidget>> made;
    delegate = std::make_unique<AppDelegate>(*platform, bindings, renderer, toolbarLook);
    // The dismiss callback is ignored. QPointers record every window so the test can delete them
    // at the end.
    delegate->setOnboardingFactory([&](std::function<void()>) {
        made.emplace_back(new QWidget);
        return made.back().data();
    });
    // At a first start the tutorial opens before there is any canvas to lower.
    delegate->applicationDidFinishLaunching();
    // One turn lets the launch open the tutorial.
    scheduler.advance(milliseconds(0));
    ASSERT_EQ(made.size(), 1u);
    // The window service already reports our windows above the canvases, so showing the overlay
    // brings the canvases up at normal, not the canvas level.
    EXPECT_TRUE(platform->windows->ownWindowsAboveCanvases());
    delegate->toggleOverlay();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    EXPECT_NE(QApplication::activeWindow(), manager().mainCanvas()) << "the tutorial keeps the keyboard";

    // A second opening hides the first window and shows a new one.
    delegate->showTutorial();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    delegate->onboardingWindow()->close();
    // Closing the second window clears the flag and puts the canvases back at the canvas level;
    // the first was hidden by the second opening.
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    EXPECT_FALSE(platform->windows->ownWindowsAboveCanvases());
    for (const QPointer<QWidget>& window : made)
        delete window.data();
}

TEST_F(ShellFixture, AMinimizedWindowOfOursLetsTheCanvasesUpAndARestoredOneLowersThem)
{
    launch();
    delegate->setSettingsFactory([] { return new QWidget; });
    delegate->toggleOverlay();
    delegate->openSettings();
    QWidget* settings = delegate->settingsWindow();
    ASSERT_EQ(levelOfCanvases(), WindowLevel::normal);
    // Minimising lets the canvases up once events are processed; restoring lowers them again.
    settings->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    settings->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    // And a window nobody levelled (a dialog, an alert) holds them down the same way.
    settings->close();
    // A dialog the delegate never saw still lowers the canvases while shown.
    QDialog alert;
    alert.show();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);
    alert.hide();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);
    delete settings;
}

TEST_F(ShellFixture, TheSettingsWindowOpensOnceAndHoldsTheCanvasesDownWhileShown)
{
    launch();
    int built = 0;
    // Builds the real settings window and counts builds, to show that a second opening reuses it.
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
    EXPECT_EQ(platform->windows->level(window->windowHandle()), WindowLevel::floating);
    EXPECT_EQ(levelOfCanvases(), WindowLevel::normal);

    // A second opening raises the same window, with the page it had.
    window->view()->setSelectedTab(SettingsTab::drawing);
    delegate->openSettings();
    EXPECT_EQ(delegate->settingsWindow(), window);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(window->view()->selectedTab(), SettingsTab::drawing);

    window->close();
    EXPECT_EQ(levelOfCanvases(), WindowLevel::canvas);

    // Opening the shortcuts lowers the canvases at once. The tab switch comes within 80 ms, still
    // on the single built window.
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

    // Each request runs the menu action it names: toggle twice shows then hides the overlay.
    delegate->handleLaunchRequest(LaunchRequest::toggle);
    EXPECT_TRUE(manager().isActive());
    delegate->handleLaunchRequest(LaunchRequest::toggle);
    EXPECT_FALSE(manager().isActive());

    delegate->handleLaunchRequest(LaunchRequest::settings);
    EXPECT_EQ(settingsMade, 1);
    delegate->handleLaunchRequest(LaunchRequest::tutorial);
    // The tutorial is made only after the scheduler advances, not at the request.
    scheduler.advance(milliseconds(100));
    EXPECT_EQ(tutorialsMade, 1);

    ASSERT_NE(delegate->menu(), nullptr);
    delegate->handleLaunchRequest(LaunchRequest::menu);
    EXPECT_TRUE(delegate->menu()->isVisible());
    delegate->menu()->hide();
}

} // namespace

// The toolbar's look: a chosen theme as it says, "system" after the desktop's portal as it changes.
TEST_F(ShellFixture, TheToolbarThemeChoosesTheLookAndSystemFollowsThePortal)
{
    DesktopColorScheme& desktop = *platform->colorScheme;
    // A portal value is given before launch, so the first "system" step starts from it.
    desktop.takePortalValue(QVariant(2u));
    launch();
    struct Step {
        const char* theme;
        uint portal;
        ToolbarLookName look;
    };
    // Observed mapping: "system" gives light for 2 and dark for 1 and 0; a chosen theme ignores
    // the portal; the unknown "neon" gives light.
    const std::array steps{Step{"system", 2u, ToolbarLookName::light}, Step{"system", 1u, ToolbarLookName::dark},
        Step{"light", 1u, ToolbarLookName::light}, Step{"dark", 2u, ToolbarLookName::dark},
        Step{"neon", 2u, ToolbarLookName::light}, Step{"system", 0u, ToolbarLookName::dark}};
    for (const Step& step : steps) {
        preferences.setString(QStringLiteral("toolbarTheme"), QLatin1String(step.theme));
        manager().applyToolbarTheme();
        // A change of the desktop's scheme alone re-applies the theme.
        desktop.takePortalValue(QVariant(step.portal));
        EXPECT_EQ(toolbarLook.name(), step.look) << step.theme << " " << step.portal;
    }
    // The panel's property keeps the last theme name applied, here "system".
    EXPECT_EQ(manager().toolbarPanel()->property("markoraTheme").toString(), QStringLiteral("system"));
}

// Without a word from the portal, "system" follows the desktop's palette as it changes.
TEST_F(ShellFixture, ASystemToolbarFollowsAPaletteTheDesktopGives)
{
    launch();
    preferences.setString(QStringLiteral("toolbarTheme"), QStringLiteral("system"));
    manager().applyToolbarTheme();
    // With no portal value, "system" starts dark in this fixture.
    ASSERT_EQ(toolbarLook.name(), ToolbarLookName::dark);
    const QPalette before = QApplication::palette();
    QPalette light(QColor(0xF6, 0xF5, 0xF4));
    light.setColor(QPalette::WindowText, QColor(0x24, 0x1F, 0x31));
    // A light background with dark text switches "system" to light as the palette changes.
    QApplication::setPalette(light);
    EXPECT_EQ(toolbarLook.name(), ToolbarLookName::light);
    QPalette dark(QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    EXPECT_EQ(toolbarLook.name(), ToolbarLookName::dark);
    // A chosen look does not follow it.
    preferences.setString(QStringLiteral("toolbarTheme"), QStringLiteral("light"));
    manager().applyToolbarTheme();
    // After "light" is chosen, the dark palette no longer changes the look.
    QApplication::setPalette(dark);
    EXPECT_EQ(toolbarLook.name(), ToolbarLookName::light);
    // Restores the palette so later tests start from the one they had.
    QApplication::setPalette(before);
}
