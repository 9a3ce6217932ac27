#pragma once

#include <QProcessEnvironment>
#include <QString>

class HotkeyRegistry;

// What the desktop session is and what it offers, read from the environment Markora runs in.
struct DesktopSession {
    // A Wayland session, Markora running through XWayland.
    bool wayland = false;
    // The hotkeys are held by the desktop's shortcuts portal rather than by X11 grabs.
    bool portalHotkeys = false;
    // The desktop's own settings program (gnome-control-center, systemsettings, …) found on
    // PATH, as a full path; empty when there is none.
    QString settingsProgram;

    static DesktopSession fromEnvironment(const QProcessEnvironment& environment);
    // This process's environment, and whether `hotkeys` went to the portal.
    static DesktopSession current(const HotkeyRegistry& hotkeys);

    // Starts the settings program on its own; false, with a console line, when it cannot start.
    bool openSettings() const;
};
