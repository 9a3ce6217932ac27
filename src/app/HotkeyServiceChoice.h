#pragma once

#include <QByteArray>

class PortalHotkeyGrabber;
struct PlatformServices;

// Which desktop service holds the system-wide hotkeys: in a Wayland session whose bus offers
// the GlobalShortcuts portal, the portal (X11 grabs would reach us only while an X11 window has
// the focus); everywhere else the X11 grabs.
struct HotkeyServiceChoice {
    static bool isWaylandSession(const QByteArray& waylandDisplay, const QByteArray& sessionType);
    // After the X11 platform is in place: puts the portal in the grabs' stead where it should
    // be, and says once which service holds the hotkeys in a Wayland session. The portal, kept
    // with the platform's services, or none.
    static PortalHotkeyGrabber* apply(PlatformServices& platform);
};
