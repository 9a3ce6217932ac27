#include "platform/x11/X11KeyMonitor.h"

#include "platform/x11/X11HotkeyGrabber.h"
#include "platform/x11/X11KeyMapping.h"
#include "platform/x11/X11Keyboard.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

X11KeyMonitor::X11KeyMonitor(
    xcb_connection_t* connection, std::uint32_t root, X11Keyboard& keyboard, const X11HotkeyGrabber& grabber)
    : m_connection(connection)
    , m_root(root)
    , m_keyboard(keyboard)
    , m_grabber(grabber)
{
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(connection, &xcb_input_id);
    if (!xi || !xi->present)
        return;
    m_opcode = xi->major_opcode;
    // The master keyboard's own mask: Qt keeps its selection for all devices on the root.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
    xcb_input_xi_select_events(connection, root, 1, &selection.head);
    xcb_flush(connection);
}

std::uint16_t X11KeyMonitor::currentModifierState() const
{
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr), &std::free);
    return reply ? reply->mask : 0;
}

bool X11KeyMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_opcode == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (ge->extension != m_opcode || ge->event_type != XCB_INPUT_RAW_KEY_PRESS)
        return false;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    const std::uint8_t keycode = std::uint8_t(raw->detail);
    const std::uint16_t state = currentModifierState();
    // Grabbed keys reach their hotkey, wherever the focus is.
    if (m_grabber.holds(keycode, state))
        return true;
    switch (keyFocus()) {
    case KeyFocus::ownWindow:
        return true;
    case KeyFocus::ownWindowWithoutKeys:
        deliverLocal(X11KeyMapping::keyPress(m_keyboard.baseKeysym(keycode), state));
        return true;
    case KeyFocus::elsewhere:
        if (globalMonitorCount() > 0)
            deliverGlobal(X11KeyMapping::keyPress(m_keyboard.baseKeysym(keycode), state));
        return true;
    }
    return true;
}

X11KeyMonitor::KeyFocus X11KeyMonitor::keyFocus() const
{
    const auto takesNoKeys
        = [](const QWindow* window) { return window->flags().testFlag(Qt::WindowTransparentForInput); };
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &std::free);
    if (focus && focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle() && xcb_window_t(window->winId()) == focus->focus)
                return takesNoKeys(window) ? KeyFocus::ownWindowWithoutKeys : KeyFocus::ownWindow;
    }
    // Not one of ours by the server's word, or the focus follows the pointer: a window Qt
    // believes focused may still get the key, unless it takes none.
    const QWindow* qtFocus = QGuiApplication::focusWindow();
    return qtFocus && !takesNoKeys(qtFocus) ? KeyFocus::ownWindow : KeyFocus::elsewhere;
}
