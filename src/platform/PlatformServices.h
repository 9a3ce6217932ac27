#pragma once

#include <memory>

class AccessibilityTrust;
class DesktopColorScheme;
class HotkeyGrabber;
class HotkeyRegistry;
class HotkeyTriggers;
class KeyMonitor;
class Preferences;
class ReviewRequester;
class Scheduler;
class ScreenCapturer;
class TrayPresence;
class WindowSystem;

// The desktop's services for one run, as a platform's install builds them. Whoever holds this
// owns them; the objects built over them go first. Members go in reverse order, so each
// service goes before the ones it was built over.
struct PlatformServices {
    // What a platform keeps alive under its services (the X11 keyboard map, say).
    struct Backing {
        virtual ~Backing() = default;
    };

    // On `scheduler`, the main loop's when none, with the preferences in memory until the
    // program puts its file store in their place before anything reads them. Out of line, where
    // the services' types are whole.
    explicit PlatformServices(std::unique_ptr<Scheduler> scheduler = nullptr);
    ~PlatformServices();

    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<HotkeyTriggers> triggers;
    std::unique_ptr<Backing> backing;
    std::unique_ptr<HotkeyGrabber> grabber;
    // In the grabs' stead where the desktop's shortcuts portal holds the hotkeys; none elsewhere.
    std::unique_ptr<HotkeyGrabber> portal;
    std::unique_ptr<KeyMonitor> keys;
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<TrayPresence> tray;
    std::unique_ptr<ScreenCapturer> capturer;
    std::unique_ptr<AccessibilityTrust> trust;
    std::unique_ptr<ReviewRequester> reviews;
    std::unique_ptr<DesktopColorScheme> colorScheme;
    // Over the portal or the grabber.
    std::unique_ptr<HotkeyRegistry> hotkeys;
};
