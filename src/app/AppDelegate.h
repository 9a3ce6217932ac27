#pragma once

#include "app/GlobalHotkeyManager.h"
#include "app/LaunchArguments.h"
#include "app/OverlayWindowManager.h"
#include "platform/KeyModifiers.h"
#include "state/InteractionModeManager.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActiveRenderer;
class AnnotationStore;
class DesktopNotifier;
class QMenu;
class QWidget;
class StatusItem;
class ToolBindingsStore;
class ToolTooltipController;
class ToolbarLook;
struct PlatformServices;

// The program's start and its permanent user interface: the tray menu, the main hotkey, the
// overlay toggle, and the settings and onboarding windows.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // A window that calls `onDismiss` when the user finishes with it.
    using OnboardingFactory = std::function<QWidget*(std::function<void()> onDismiss)>;
    using SettingsFactory = std::function<QWidget*()>;

    // `renderer` names what draws the overlay's canvases, for them and the settings window.
    AppDelegate(PlatformServices& platform, ToolBindingsStore& bindings, ActiveRenderer& renderer,
        ToolbarLook& toolbarLook, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Until these windows exist, their menu entries say so on the console and open nothing.
    void setOnboardingFactory(OnboardingFactory factory) { m_onboardingFactory = std::move(factory); }
    void setSettingsFactory(SettingsFactory factory) { m_settingsFactory = std::move(factory); }
    // What the overlay's toolbar panel holds; set before the launch.
    void setToolbarContentFactory(OverlayWindowManager::ToolbarContentFactory factory)
    {
        m_toolbarContentFactory = std::move(factory);
    }
    // Where the overlay's drawing state saves and loads; set before the launch.
    void setAnnotationStore(AnnotationStore* store) { m_annotationStore = store; }
    // The toolbar content's tooltips, put away when the overlay hides; set before the launch.
    void setToolTooltips(ToolTooltipController* tooltips) { m_tooltips = tooltips; }

    void applicationDidFinishLaunching();

    void toggleOverlay();
    void toggleWhiteboardMode();
    void openSettings();
    void openKeyboardShortcuts();
    void showTutorial();
    void quitApp();
    // A later start of the program asked for this; with no tray, its way to the menu.
    void handleLaunchRequest(LaunchRequest request);

    // The main hotkey was pressed.
    void globalHotkeyPressed();

    // The main hotkey is held by the desktop or another program. A program started from the
    // menu has no console, so the desktop's notification area says so, once per combination.
    void reportMainHotkeyTaken(KeyModifiers modifiers, quint32 keyCode);
    struct Notice {
        QString title;
        QString message;
    };
    static Notice hotkeyTakenNotice(KeyModifiers modifiers, quint32 keyCode);
    // Without one, the desktop's notification service on the session bus.
    void setDesktopNotifier(DesktopNotifier* notifier) { m_notifier = notifier; }

    // The settings window's new hotkey text: registered when it names a usable key.
    void handleHotkeyChanged(const QString& text);
    void handleToolBindingsChanged();
    void handleModeChange();

    enum class ToggleOutcome { nothing, switchToDraw, hide, show };
    static ToggleOutcome toggleOutcome(bool hasManager, bool overlayShown, InteractionMode mode);

    struct StatusIcon {
        QString systemImage;
        QString accessibilityDescription;
        bool disabled = false;
        friend bool operator==(const StatusIcon&, const StatusIcon&) = default;
    };
    static StatusIcon statusIcon(bool hasManager, bool overlayShown, InteractionMode mode);

    PlatformServices& platform() const { return m_platform; }
    ToolBindingsStore& toolBindings() const { return m_bindings; }
    ActiveRenderer& activeRenderer() const { return m_renderer; }
    OverlayWindowManager* overlayWindowManager() const { return m_overlayWindowManager; }
    GlobalHotkeyManager* globalHotkeyManager() const { return m_globalHotkeyManager; }
    StatusItem* statusItem() const { return m_statusItem; }
    QMenu* menu() const { return m_menu.get(); }
    quint32 mainHotkeyCode() const { return m_mainHotkeyCode; }
    KeyModifiers mainHotkeyMods() const { return m_mainHotkeyMods; }
    bool hasMainHotkey() const { return m_mainHotkeyID.has_value(); }
    QWidget* onboardingWindow() const { return m_onboardingWindow; }
    QWidget* settingsWindow() const { return m_settingsWindow; }

signals:
    // The keyboard-shortcuts command, a moment after it opened the settings window.
    void navigateToShortcuts();

private:
    // The settings window and the tutorial float above the canvases, which step down meanwhile.
    void showAboveCanvases(QWidget* window);
    void setupMenuBarItem();
    void showOnboarding(bool thenShowToolbar);
    void updateMenuBarIcon();
    void launchSweep();

    PlatformServices& m_platform;
    ActiveRenderer& m_renderer;
    ToolBindingsStore& m_bindings;
    ToolbarLook& m_toolbarLook;
    StatusItem* m_statusItem = nullptr;
    std::unique_ptr<QMenu> m_menu;
    OverlayWindowManager* m_overlayWindowManager = nullptr;
    GlobalHotkeyManager* m_globalHotkeyManager = nullptr;
    quint32 m_mainHotkeyCode = 35;
    KeyModifiers m_mainHotkeyMods = KeyModifier::command | KeyModifier::shift;
    std::optional<quint32> m_mainHotkeyID;
    QPointer<QWidget> m_settingsWindow;
    QPointer<QWidget> m_onboardingWindow;
    DesktopNotifier* m_notifier = nullptr;
    std::unique_ptr<DesktopNotifier> m_ownedNotifier;
    QSet<QString> m_reportedTakenHotkeys;
    OnboardingFactory m_onboardingFactory;
    SettingsFactory m_settingsFactory;
    OverlayWindowManager::ToolbarContentFactory m_toolbarContentFactory;
    AnnotationStore* m_annotationStore = nullptr;
    ToolTooltipController* m_tooltips = nullptr;
};
