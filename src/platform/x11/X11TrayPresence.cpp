/*
 * Tracks the XEmbed tray selection _NET_SYSTEM_TRAY_S<n> of one screen. The constructor interns
 * the selection and MANAGER atoms, adds StructureNotify to the root's event mask, and then calls
 * lookAgain. After that, the event filter calls lookAgain on each MANAGER client message for this
 * selection. hasXEmbedTray queries the server for the selection's owner on every call and keeps no
 * result.
 */
#include "platform/x11/X11TrayPresence.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::uint32_t internAtom(xcb_connection_t* connection, const QByteArray& name)
{
    // only_if_exists is 0, so the atom is created if missing. XCB_ATOM_NONE comes back only on
    // failure.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}
} // namespace

X11TrayPresence::X11TrayPresence(xcb_connection_t* connection, std::uint32_t root, int screenNumber)
    : m_connection(connection)
    , m_root(root)
    , m_selection(internAtom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber)))
    , m_manager(internAtom(connection, "MANAGER"))
{
    // The MANAGER message goes to the root with the structure mask, on top of what Qt selected.
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr), &std::free);
    // Changing the event mask replaces this client's whole mask, so the bits it already selected
    // are ORed in to keep them.
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    lookAgain();
}

bool X11TrayPresence::hasXEmbedTray() const
{
    // The atom could not be interned, so there is no selection to ask about.
    if (m_selection == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

bool X11TrayPresence::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events delivered through SendEvent, as MANAGER announcements are. Masking
    // it off lets them match.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    // In a MANAGER message, data32[1] holds the selection atom the new owner took.
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    // Qt's own tray code reads the same message: it is left to it.
    if (client->window == m_root && client->type == m_manager && client->format == 32
        && client->data.data32[1] == m_selection)
        lookAgain();
    // Always returns false, so Qt and the other filters still receive the event.
    return false;
}
