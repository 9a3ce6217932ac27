#include "app/HotkeyServiceChoice.h"

#include "app/GlobalHotkeyManager.h"
#include "platform/HotkeyRegistry.h"
#include "platform/PlatformServices.h"
#include "platform/PortalHotkeyGrabber.h"

#include <QDBusConnection>

#include <cstdio>

bool HotkeyServiceChoice::isWaylandSession(const QByteArray& waylandDisplay, const QByteArray& sessionType)
{
    return !waylandDisplay.trimmed().isEmpty() || sessionType.trimmed().toLower() == "wayland";
}

PortalHotkeyGrabber* HotkeyServiceChoice::apply(PlatformServices& platform)
{
    if (!isWaylandSession(qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE")))
        return nullptr;
    QString whyNot;
    std::unique_ptr<PortalHotkeyGrabber> portal
        = PortalHotkeyGrabber::connectTo(QDBusConnection::sessionBus(), *platform.triggers, &whyNot);
    if (!portal) {
        std::printf("ℹ️ Hotkeys are X11 grabs, which reach Markora only while an X11 window has the focus: %s\n",
            qPrintable(whyNot));
        std::fflush(stdout);
        return nullptr;
    }
    QObject::connect(
        portal.get(), &PortalHotkeyGrabber::refused, [](const QList<HotkeyCombination>& combinations, uint response) {
            for (const HotkeyCombination& combination : combinations)
                GlobalHotkeyManager::reportRefused(combination, int(response));
        });
    // Kept as long as the X11 grabber, which stays for the main hotkey the portal refuses.
    // The registry lets go of the X11 grabber's presses before the portal takes them over.
    PortalHotkeyGrabber* kept = portal.get();
    platform.portal = std::move(portal);
    platform.hotkeys->setGrabber(kept);
    kept->setFallback(platform.grabber.get());
    return kept;
}
