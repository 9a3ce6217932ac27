/*
 * Makes, shows and hides the overlay's top-level windows, letting WindowSystem prepare each native
 * handle when the window is made and hear of each show.
 */
#include "app/OverlayWindow.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace OverlayWindow {

QWidget* create(WindowSystem& windows, Qt::WindowFlags flags, WindowRole role, QScreen* screen)
{
    auto* window = new QWidget(
        nullptr, flags | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::X11BypassWindowManagerHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    // Panels appear without taking activation; other roles may activate when shown.
    window->setAttribute(Qt::WA_ShowWithoutActivating, role == WindowRole::panel);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // An X window never leaves the X screen it is made on: the screen comes before the handle.
    if (screen)
        window->setScreen(screen);
    // Forces the native window now, so prepare() receives a real handle.
    window->winId();
    windows.prepare(window->windowHandle(), role);
    return window;
}

void orderFrontRegardless(WindowSystem& windows, QWidget* window)
{
    // willShow is sent only for a window that is not yet visible; didShow follows every show()
    // call.
    if (!window->isVisible())
        windows.willShow(window->windowHandle());
    window->show();
    windows.didShow(window->windowHandle());
}

void orderOut(QWidget* window)
{
    window->hide();
}

} // namespace OverlayWindow
