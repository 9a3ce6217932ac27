#include "platform/x11/X11Platform.h"

#include "platform/AccessibilityTrust.h"
#include "platform/HotkeyRegistry.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/x11/X11BlurBehind.h"
#include "platform/x11/X11HotkeyGrabber.h"
#include "platform/x11/X11KeyMonitor.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11ScreenCapturer.h"
#include "platform/x11/X11TrayPresence.h"
#include "platform/x11/X11WindowSystem.h"

#include <QGuiApplication>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

namespace {

// The keyboard map the grabber and the key monitor read.
struct X11Backing final : PlatformServices::Backing {
    explicit X11Backing(xcb_connection_t* connection)
        : keyboard(connection)
    {
    }
    X11Keyboard keyboard;
};

} // namespace

std::unique_ptr<PlatformServices> X11Platform::install(std::unique_ptr<Scheduler>&& scheduler)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    const xcb_window_t root = screen->root;

    // The connection itself goes away with the application, after these.
    auto services = std::make_unique<PlatformServices>(std::move(scheduler));
    auto backing = std::make_unique<X11Backing>(connection);
    X11Keyboard& keyboard = backing->keyboard;
    services->backing = std::move(backing);
    auto grabber = std::make_unique<X11HotkeyGrabber>(connection, root, keyboard);
    auto monitor = std::make_unique<X11KeyMonitor>(connection, root, keyboard, *grabber);
    auto windows = std::make_unique<X11WindowSystem>(connection, root);
    auto tray = std::make_unique<X11TrayPresence>(connection, root, 0);
    qGuiApp->installNativeEventFilter(grabber.get());
    qGuiApp->installNativeEventFilter(monitor.get());
    qGuiApp->installNativeEventFilter(windows.get());
    qGuiApp->installNativeEventFilter(tray.get());
    services->grabber = std::move(grabber);
    services->keys = std::move(monitor);
    services->windows = std::move(windows);
    services->tray = std::move(tray);
    services->capturer = std::make_unique<X11ScreenCapturer>(connection, root, 0, *services->scheduler);
    services->trust = std::make_unique<AccessibilityTrust>();
    services->hotkeys->setGrabber(services->grabber.get());
    X11BlurBehind::install(connection);
    // Otherwise Qt queues each event it reads and wakes its own loop a second time to hand it
    // over: three more system calls per pointer sample, most of the program's CPU in a drag.
    QWindowSystemInterface::setSynchronousWindowSystemEvents(true);
    return services;
}
