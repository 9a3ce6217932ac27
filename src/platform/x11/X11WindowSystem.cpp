#include "platform/x11/X11WindowSystem.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;
} // namespace

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection)
    , m_root(root)
{
}

std::uint32_t X11WindowSystem::atom(const QByteArray& name)
{
    if (const auto it = m_atoms.constFind(name); it != m_atoms.constEnd())
        return *it;
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(name.size()), name.data()), nullptr),
        &std::free);
    const std::uint32_t value = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    m_atoms.insert(name, value);
    return value;
}

void X11WindowSystem::applyRole(QWindow* window, WindowRole role)
{
    if (role == WindowRole::normal || window->isVisible())
        return;
    // Written on the unmapped window: Qt merges its own states into these when it maps it.
    const xcb_window_t id = xcb_window_t(window->winId());
    std::vector<xcb_atom_t> states{
        atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    if (level(window) >= 3)
        states.push_back(atom("_NET_WM_STATE_ABOVE"));
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
        std::uint32_t(states.size()), states.data());
    xcb_change_property(
        m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    xcb_flush(m_connection);
}

void X11WindowSystem::changeState(QWindow* window, std::uint32_t state, bool on)
{
    const xcb_window_t id = xcb_window_t(window->winId());
    if (!window->isVisible()) {
        // Unmapped: the property itself, which the window manager reads when it maps it.
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr),
            &std::free);
        std::vector<xcb_atom_t> states;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            states.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
        std::erase(states, state);
        if (on)
            states.push_back(state);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
            std::uint32_t(states.size()), states.data());
        xcb_flush(m_connection);
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = on ? kStateAdd : kStateRemove;
    message.data.data32[1] = state;
    message.data.data32[2] = 0;
    message.data.data32[3] = kSourceApplication;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

void X11WindowSystem::applyLevel(QWindow* window, int level)
{
    changeState(window, atom("_NET_WM_STATE_ABOVE"), level >= 3);
}

void X11WindowSystem::setInputRegion(QWindow* window, const QRegion& region)
{
    if (!window)
        return;
    const qreal scale = window->devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region)
        rects.push_back({std::int16_t(r.x() * scale), std::int16_t(r.y() * scale), std::uint16_t(r.width() * scale),
            std::uint16_t(r.height() * scale)});
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
        xcb_window_t(window->winId()), 0, 0, std::uint32_t(rects.size()), rects.data());
    xcb_flush(m_connection);
}
