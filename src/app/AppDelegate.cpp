/*
 * Builds the tray item and its menu, creates the overlay window manager and the global hotkey
 * manager at launch, and sends menu entries, hotkeys and later launch requests to the overlay and
 * to the settings and onboarding windows. applicationDidFinishLaunching hands the factories,
 * annotation store and tooltips stored by the setters to the OverlayWindowManager it constructs,
 * so those setters come first. The main hotkey's code, modifiers and registration ID change
 * together, and only once a new registration succeeds. The pure static helpers toggleOutcome and
 * statusIcon turn (manager present, overlay shown, mode) into an action or an icon, and the slots
 * only read that state and apply the result.
 */
#include "app/AppDelegate.h"

#include "app/OverlayWindowManager.h"
#include "app/StatusItem.h"
#include "platform/DesktopNotifier.h"
#include "platform/KeyNames.h"
#include "platform/PlatformServices.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/WindowLevel.h"
#include "platform/WindowSystem.h"
#include "state/DrawingState.h"
#include "state/EditingCommands.h"
#include "state/KeyText.h"
#include "state/ShortcutNames.h"
#include "state/ToolBindingsStore.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <cstdio>

namespace {

// Preference keys read at launch; kGlobalHotkey holds key text in the form KeyText::parse reads.
const QString kHasSeenOnboarding = QStringLiteral("hasSeenOnboarding");
const QString kShowToolbarOnStartup = QStringLiteral("showToolbarOnStartup");
const QString kStartupBehavior = QStringLiteral("startupBehavior");
const QString kGlobalHotkey = QStringLiteral("globalHotkey");

// Flushes at once so each message reaches the console even when stdout is buffered into a pipe.
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A key text such as "⌘⇧F13" would otherwise bind its last character: say that it was refused.
void sayRefusedHotkey(const QString& text, const char* kept)
{
    std::printf("⚠️ The hotkey \"%s\" names a key Markora cannot register; keeping %s\n", qPrintable(text), kept);
    std::fflush(stdout);
}

// For text that parses but lacks a modifier accepted by holdsHotkeyModifier; `kept` names the
// combination that stays registered.
void sayBareHotkey(const QString& text, const char* kept)
{
    std::printf("⚠️ The hotkey \"%s\" has no Ctrl, Alt or Super; keeping %s\n", qPrintable(text), kept);
    std::fflush(stdout);
}

} // namespace

AppDelegate::AppDelegate(PlatformServices& platform, ToolBindingsStore& bindings, ActiveRenderer& renderer,
    ToolbarLook& toolbarLook, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_renderer(renderer)
    , m_bindings(bindings)
    , m_toolbarLook(toolbarLook)
{
}

// data() is null once a window has been destroyed elsewhere, and deleting null does nothing, so
// either window may already be gone.
AppDelegate::~AppDelegate()
{
    // Ours, and watched on our behalf: they go with us.
    delete m_settingsWindow.data();
    delete m_onboardingWindow.data();
}

// Example: overlay shown in interact mode gives switchToDraw, shown in draw mode gives hide, not
// shown gives show whatever the mode; so a press while interacting brings drawing back instead of
// hiding.
AppDelegate::ToggleOutcome AppDelegate::toggleOutcome(bool hasManager, bool overlayShown, InteractionMode mode)
{
    if (!hasManager)
        return ToggleOutcome::nothing;
    if (!overlayShown)
        return ToggleOutcome::show;
    return mode == InteractionMode::interact ? ToggleOutcome::switchToDraw : ToggleOutcome::hide;
}

// The disabled icon stands for no manager or a hidden overlay; only draw mode gets the filled
// image.
AppDelegate::StatusIcon AppDelegate::statusIcon(bool hasManager, bool overlayShown, InteractionMode mode)
{
    if (!hasManager || !overlayShown)
        return {QStringLiteral("pencil.circle"), QStringLiteral("Markora - Inactive"), true};
    if (mode == InteractionMode::draw)
        return {QStringLiteral("pencil.circle.fill"), QStringLiteral("Markora - Draw Mode"), false};
    return {QStringLiteral("pencil.circle"), QStringLiteral("Markora - Interact Mode"), false};
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The accessory policy (no dock icon, no main menu) is what a tray program is on Linux.
    setupMenuBarItem();
    // Runs on a later turn of the scheduler, so it also sees windows shown during the rest of this
    // call.
    m_platform.scheduler->after(std::chrono::milliseconds(100), this, [this] { launchSweep(); });

    Preferences& preferences = *m_platform.preferences;
    const bool hasSeenOnboarding = preferences.boolValue(kHasSeenOnboarding);
    // The dismiss callback reads m_overlayWindowManager when it runs, so it finds the manager
    // constructed below.
    if (!hasSeenOnboarding)
        showOnboarding(true);

    // Calling the setters after this point only changes the delegate's own members.
    m_overlayWindowManager = new OverlayWindowManager(
        m_platform, m_bindings, m_renderer, m_toolbarLook, m_toolbarContentFactory, m_tooltips, this);
    // Before any canvas appears: the first one reads the saved drawing.
    m_overlayWindowManager->drawingState().setAnnotationStore(m_annotationStore);

    if (hasSeenOnboarding) {
        // Only a stored boolean true shows the overlay; a missing key or a value of another type
        // leaves it hidden.
        const auto show = preferences.storedValue(kShowToolbarOnStartup);
        if (show && std::holds_alternative<bool>(*show) && std::get<bool>(*show))
            m_overlayWindowManager->toggleOverlay();
        // A missing startupBehavior counts as "menubar"; only "hidden" skips activating the
        // application.
        if (preferences.stringValue(kStartupBehavior).value_or(QStringLiteral("menubar")) != QStringLiteral("hidden"))
            m_platform.windows->activateApplication();
    }

    m_globalHotkeyManager = new GlobalHotkeyManager(*m_platform.hotkeys, *m_platform.scheduler, this);
    connect(m_globalHotkeyManager, &GlobalHotkeyManager::globalHotkeyPressed, this, &AppDelegate::globalHotkeyPressed);
    // Clears earlier registrations before the main hotkey is taken.
    m_globalHotkeyManager->unregisterAll();
    if (const auto stored = preferences.stringValue(kGlobalHotkey)) {
        // Parsed but bare text warns and keeps the defaults; parsed text with a modifier is
        // adopted; failed text warns only when it names an unknown key, and otherwise the defaults
        // stay silently.
        if (const auto parsed = KeyText::parse(*stored); parsed && !KeyText::holdsHotkeyModifier(parsed->modifiers)) {
            sayBareHotkey(*stored, "the standard one");
        } else if (parsed) {
            m_mainHotkeyCode = parsed->code;
            m_mainHotkeyMods = parsed->modifiers;
        } else if (KeyText::namesUnknownKey(*stored)) {
            sayRefusedHotkey(*stored, "the standard one");
        }
    }
    // Uses the header's default code and modifiers unless a stored text was adopted just above.
    m_mainHotkeyID
        = m_globalHotkeyManager->registerHotkey(m_mainHotkeyCode, m_mainHotkeyMods, {}, ShortcutNames::toggleOverlay());
    // An empty ID means the combination is held elsewhere; the notice is posted at most once per
    // message.
    if (!m_mainHotkeyID)
        reportMainHotkeyTaken(m_mainHotkeyMods, m_mainHotkeyCode);

    // The settings window's hotkey reaches handleHotkeyChanged through the composition, which
    // builds that window.
    connect(&m_bindings, &ToolBindingsStore::bindingsChanged, this, &AppDelegate::handleToolBindingsChanged);
    // One update per switch: the icon is read again on the next turn, when the mode is stored.
    connect(&m_overlayWindowManager->currentInteractionMode(), &InteractionModeManager::updateMenuBarIcon, this,
        &AppDelegate::handleModeChange);
}

void AppDelegate::launchSweep()
{
    // Leaves the overlay's own windows alone: one shown at start-up stays shown.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Skips hidden windows, the settings and onboarding windows, and popup menus.
        if (!window->isVisible() || window == m_onboardingWindow || window == m_settingsWindow
            || qobject_cast<QMenu*>(window))
            continue;
        if (m_overlayWindowManager && m_overlayWindowManager->ownsWindow(window))
            continue;
        // Hidden, the tray keeps the icon's place one pixel wide.
        if (m_statusItem && m_statusItem->ownsWindow(window))
            continue;
        window->hide();
    }
}

void AppDelegate::setupMenuBarItem()
{
    m_statusItem = new StatusItem(*m_platform.tray, this);
    // No manager exists yet, so the icon starts in its inactive, disabled form.
    const StatusIcon icon = statusIcon(false, false, InteractionMode::draw);
    m_statusItem->setImage(icon.systemImage, QStringLiteral("Markora"), icon.disabled);

    m_menu = std::make_unique<QMenu>();
    const auto withKeys = [](const QString& title, const QString& keys) {
        return QStringLiteral("%1 (%2)").arg(title, KeyNames::text(keys));
    };
    m_menu->addAction(
        withKeys(QStringLiteral("Toggle Overlay"), QStringLiteral("⌘⇧P")), this, [this] { toggleOverlay(); });
    m_menu->addAction(withKeys(commandTitle(EditingCommand::whiteboard), commandKeyText(EditingCommand::whiteboard)),
        this, [this] { toggleWhiteboardMode(); });
    m_menu->addSeparator();
    m_menu->addAction(
        QStringLiteral("Settings..."), QKeySequence(QStringLiteral("Ctrl+,")), this, [this] { openSettings(); });
    m_menu->addAction(QStringLiteral("Keyboard Shortcuts..."), this, [this] { openKeyboardShortcuts(); });
    m_menu->addAction(QStringLiteral("Show Tutorial"), this, [this] { showTutorial(); });
    m_menu->addSeparator();
    m_menu->addAction(
        QStringLiteral("Quit Markora"), QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { quitApp(); });
    // m_menu keeps ownership; the status item only gets the pointer.
    m_statusItem->setMenu(m_menu.get());
}

void AppDelegate::updateMenuBarIcon()
{
    if (!m_statusItem)
        return;
    // With no manager the mode falls back to draw, but shown is then false, so the icon is the
    // inactive one.
    const bool shown = m_overlayWindowManager && m_overlayWindowManager->isActive();
    const InteractionMode mode = m_overlayWindowManager ? m_overlayWindowManager->currentInteractionMode().currentMode()
                                                        : InteractionMode::draw;
    const StatusIcon icon = statusIcon(m_overlayWindowManager != nullptr, shown, mode);
    m_statusItem->setImage(icon.systemImage, icon.accessibilityDescription, icon.disabled);
}

void AppDelegate::handleModeChange()
{
    // By the next turn the mode holder has the new mode.
    m_platform.scheduler->after(std::chrono::milliseconds(0), this, [this] { updateMenuBarIcon(); });
}

void AppDelegate::globalHotkeyPressed()
{
    toggleOverlay();
}

AppDelegate::Notice AppDelegate::hotkeyTakenNotice(KeyModifiers modifiers, quint32 keyCode)
{
    QString key;
    // Scans the whole table, so the last matching entry wins; an unknown code leaves key empty and
    // the text shows only the modifiers.
    for (const KeyText::KeyTableEntry& entry : KeyText::kKeyTable)
        if (entry.code == keyCode)
            key = QString(QChar(entry.key));
    const QString combination = KeyNames::text(KeyText::forHotkey(modifiers, key));
    return {QStringLiteral("Markora's hotkey is taken"),
        combination
            + QStringLiteral(" is already used by the desktop or another program, so it cannot show Markora. "
                             "Choose another hotkey in Markora's Settings.")};
}

void AppDelegate::reportMainHotkeyTaken(KeyModifiers modifiers, quint32 keyCode)
{
    const Notice notice = hotkeyTakenNotice(modifiers, keyCode);
    // Compared by message text, so each combination is reported once per run and different
    // combinations each once.
    if (m_reportedTakenHotkeys.contains(notice.message))
        return;
    m_reportedTakenHotkeys.insert(notice.message);
    // A DBus notifier is made and owned here only when none was given through setDesktopNotifier.
    if (!m_notifier) {
        m_ownedNotifier = std::make_unique<DBusDesktopNotifier>();
        m_notifier = m_ownedNotifier.get();
    }
    m_notifier->post(notice.title, notice.message);
}

void AppDelegate::toggleOverlay()
{
    OverlayWindowManager* manager = m_overlayWindowManager;
    const bool shown = manager && manager->isActive();
    const InteractionMode mode = manager ? manager->currentInteractionMode().currentMode() : InteractionMode::draw;
    // For hide and show the manager toggles itself, since its own state decides the direction.
    switch (toggleOutcome(manager != nullptr, shown, mode)) {
    case ToggleOutcome::nothing:
        return;
    case ToggleOutcome::switchToDraw:
        manager->currentInteractionMode().switchTo(InteractionMode::draw);
        return;
    case ToggleOutcome::hide:
    case ToggleOutcome::show:
        manager->toggleOverlay();
        return;
    }
}

void AppDelegate::toggleWhiteboardMode()
{
    if (m_overlayWindowManager)
        m_overlayWindowManager->toggleWhiteboardMode();
}

void AppDelegate::handleToolBindingsChanged()
{
    // Tool and editing hotkeys belong to the shown overlay; the next show registers them.
    if (m_overlayWindowManager && m_overlayWindowManager->isActive())
        m_overlayWindowManager->registerToolHotkeys();
}

void AppDelegate::handleHotkeyChanged(const QString& text)
{
    if (!m_globalHotkeyManager)
        return;
    const auto parsed = KeyText::parse(text);
    if (!parsed) {
        if (KeyText::namesUnknownKey(text))
            sayRefusedHotkey(text, "the previous one");
        return;
    }
    if (!KeyText::holdsHotkeyModifier(parsed->modifiers)) {
        sayBareHotkey(text, "the previous one");
        return;
    }
    // Entering the current combination while it is registered changes nothing, so it is never
    // registered twice.
    if (m_mainHotkeyID && parsed->code == m_mainHotkeyCode && parsed->modifiers == m_mainHotkeyMods)
        return;
    // The new combination is grabbed before the old one is let go: if it fails, the old stays.
    const auto newID
        = m_globalHotkeyManager->registerHotkey(parsed->code, parsed->modifiers, {}, ShortcutNames::toggleOverlay());
    // On failure the old ID, code and modifiers are left as they were.
    if (!newID) {
        say("⚠️ Keeping the previous hotkey");
        reportMainHotkeyTaken(parsed->modifiers, parsed->code);
        return;
    }
    // If launch failed to register, there is nothing to release and the new combination simply
    // becomes the main one.
    if (m_mainHotkeyID)
        m_globalHotkeyManager->unregisterHotkey(*m_mainHotkeyID);
    m_mainHotkeyID = newID;
    m_mainHotkeyCode = parsed->code;
    m_mainHotkeyMods = parsed->modifiers;
}

void AppDelegate::showOnboarding(bool thenShowToolbar)
{
    if (!m_onboardingFactory) {
        say("ℹ️ The tutorial is not part of this build yet");
        return;
    }
    // Finishing hides the window that was finished, whichever opening made it; the window
    // holds this callback, so it exists while the callback runs. The delegate lives for the run.
    auto made = std::make_shared<QWidget*>(nullptr);
    QWidget* window = m_onboardingFactory([this, made, thenShowToolbar] {
        if (QWidget* finished = *made)
            finished->hide();
        if (thenShowToolbar && m_overlayWindowManager)
            m_overlayWindowManager->toggleOverlay();
    });
    *made = window;
    // A null window from the factory leaves any earlier window in place.
    if (!window)
        return;
    // Each opening makes a new window: the one held before goes.
    if (m_onboardingWindow && m_onboardingWindow != window) {
        m_onboardingWindow->hide();
        m_onboardingWindow->deleteLater();
    }
    m_onboardingWindow = window;
    // Centers on the primary screen; with no screen the window stays where the factory put it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - window->rect().center());
    // Opened while the overlay is shown, it floats above the canvases as the settings window
    // does; under a canvas in draw mode its buttons could not be clicked.
    window->winId();
    // The winId() call just above creates the native window, so windowHandle() is not null here.
    m_platform.windows->prepare(window->windowHandle(), WindowRole::normal);
    showAboveCanvases(window);
}

void AppDelegate::showAboveCanvases(QWidget* window)
{
    WindowSystem& system = *m_platform.windows;
    // The level is set before showing, willShow and didShow bracket show(), and raise and activate
    // then give it focus.
    system.setLevel(window->windowHandle(), WindowLevel::floating);
    system.willShow(window->windowHandle());
    window->show();
    system.didShow(window->windowHandle());
    window->raise();
    window->activateWindow();
}

void AppDelegate::showTutorial()
{
    showOnboarding(false);
}

void AppDelegate::openSettings()
{
    // Made once and reused; the QPointer clears if the window is destroyed, and the next call
    // makes another.
    if (!m_settingsWindow) {
        if (!m_settingsFactory) {
            say("ℹ️ The settings window is not part of this build yet");
            return;
        }
        QWidget* window = m_settingsFactory();
        if (!window)
            return;
        m_settingsWindow = window;
        // Forces a native window so windowHandle() is not null for prepare.
        window->winId();
        m_platform.windows->prepare(window->windowHandle(), WindowRole::normal);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->geometry().center() - window->rect().center());
    }
    showAboveCanvases(m_settingsWindow);
}

void AppDelegate::openKeyboardShortcuts()
{
    openSettings();
    // The signal follows 80 ms later, after the window is shown; it is emitted even when
    // openSettings made no window.
    m_platform.scheduler->after(std::chrono::milliseconds(80), this, [this] { emit navigateToShortcuts(); });
}

void AppDelegate::quitApp()
{
    // Only asks the event loop to end; the objects are destroyed by whoever owns them after the
    // loop returns.
    QCoreApplication::quit();
}

void AppDelegate::handleLaunchRequest(LaunchRequest request)
{
    switch (request) {
    case LaunchRequest::menu:
        // Pops the tray's menu at the mouse, the way in when no tray icon can be clicked.
        if (m_menu)
            m_menu->popup(QCursor::pos());
        return;
    case LaunchRequest::toggle:
        toggleOverlay();
        return;
    case LaunchRequest::settings:
        openSettings();
        return;
    case LaunchRequest::tutorial:
        showTutorial();
        return;
    case LaunchRequest::quit:
        quitApp();
        return;
    }
}
