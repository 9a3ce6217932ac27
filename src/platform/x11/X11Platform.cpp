#include "platform/x11/X11Platform.h"

#include "platform/HotkeyRegistry.h"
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

bool X11Platform::install()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const xcb_window_t root = screen->root;

    // Kept for the whole run and never destroyed: the connection goes away with the application.
    auto* keyboard = new X11Keyboard(connection);
    auto* grabber = new X11HotkeyGrabber(connection, root, *keyboard);
    auto* monitor = new X11KeyMonitor(connection, root, *keyboard, *grabber);
    auto* windows = new X11WindowSystem(connection, root);
    auto* tray = new X11TrayPresence(connection, root, 0);
    qGuiApp->installNativeEventFilter(grabber);
    qGuiApp->installNativeEventFilter(monitor);
    qGuiApp->installNativeEventFilter(windows);
    qGuiApp->installNativeEventFilter(tray);
    HotkeyRegistry::shared().setGrabber(grabber);
    KeyMonitor::setShared(monitor);
    WindowSystem::setShared(windows);
    TrayPresence::setShared(tray);
    ScreenCapturer::setShared(new X11ScreenCapturer(connection, root, 0));
    X11BlurBehind::install(connection);
    // Otherwise Qt queues each event it reads and wakes its own loop a second time to hand it
    // over: three more system calls per pointer sample, most of the program's CPU in a drag.
    QWindowSystemInterface::setSynchronousWindowSystemEvents(true);
    return true;
}
