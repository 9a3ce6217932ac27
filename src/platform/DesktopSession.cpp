/*
 * Describes the desktop session from environment variables: whether it is Wayland, and which
 * desktop settings program to launch. current() also records whether the hotkey registry's grabber
 * is the portal grabber. fromEnvironment searches PATH for the programs in a fixed table and
 * prefers the one that matches XDG_CURRENT_DESKTOP. openSettings starts the chosen program
 * detached.
 */
#include "platform/DesktopSession.h"

#include "platform/HotkeyRegistry.h"
#include "platform/PortalHotkeyGrabber.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <cstdio>

namespace {

struct SettingsProgram {
    const char* desktop; // as XDG_CURRENT_DESKTOP names it
    const char* program;
};

// Table order decides the fallback: when no row matches the running desktop, the first installed
// program in this list is used.
constexpr std::array<SettingsProgram, 6> kSettingsPrograms{{
    {"GNOME", "gnome-control-center"},
    {"KDE", "systemsettings"},
    {"XFCE", "xfce4-settings-manager"},
    {"X-Cinnamon", "cinnamon-settings"},
    {"MATE", "mate-control-center"},
    {"LXQt", "lxqt-config"},
}};

} // namespace

DesktopSession DesktopSession::fromEnvironment(const QProcessEnvironment& environment)
{
    DesktopSession session;
    // A Wayland display socket is enough, and so is a session type of "wayland" in any letter
    // case.
    session.wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive)
            == 0;

    const QStringList path = environment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // With no PATH folders, findExecutable would search its own default paths, so settingsProgram
    // is left empty instead.
    if (path.isEmpty())
        return session;
    // XDG_CURRENT_DESKTOP may name several desktops, such as "ubuntu:GNOME", which matches the
    // GNOME row.
    const QStringList desktops
        = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The running desktop's own program first; else any that is installed.
    QString fallback;
    for (const SettingsProgram& row : kSettingsPrograms) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(row.program), path);
        if (found.isEmpty())
            continue;
        if (desktops.contains(QString::fromLatin1(row.desktop), Qt::CaseInsensitive)) {
            session.settingsProgram = found;
            return session;
        }
        if (fallback.isEmpty())
            fallback = found;
    }
    session.settingsProgram = fallback;
    return session;
}

DesktopSession DesktopSession::current(const HotkeyRegistry& hotkeys)
{
    DesktopSession session = fromEnvironment(QProcessEnvironment::systemEnvironment());
    // This is true only when the registry's grabber is a PortalHotkeyGrabber; when there is no
    // grabber it is false.
    session.portalHotkeys = dynamic_cast<PortalHotkeyGrabber*>(hotkeys.grabber()) != nullptr;
    return session;
}

bool DesktopSession::openSettings() const
{
    // An empty settingsProgram skips the start, and the console line then names an empty program.
    if (!settingsProgram.isEmpty() && QProcess::startDetached(settingsProgram, {}))
        return true;
    std::printf("❌ Could not start the desktop's settings (%s)\n", qPrintable(settingsProgram));
    std::fflush(stdout);
    return false;
}
