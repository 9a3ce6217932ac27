#include "platform/x11/X11BlurBehind.h"

#include "platform/WindowBlur.h"

#include <QWindow>

#include <cstdlib>
#include <memory>
#include <vector>

bool X11BlurBehind::install(xcb_connection_t* connection)
{
    static const char name[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";
    // Only if it exists: the atom is there only where KWin (or a compositor like it) runs.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr), &std::free);
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return false;
    const xcb_atom_t atom = reply->atom;
    WindowBlur::setRequester([connection, atom](QWindow* window, const QRegion& region) {
        const auto id = xcb_window_t(window->winId());
        if (region.isEmpty()) {
            xcb_delete_property(connection, id, atom);
        } else {
            const qreal scale = window->devicePixelRatio();
            std::vector<std::uint32_t> rects;
            for (const QRect& r : region) {
                rects.push_back(std::uint32_t(r.x() * scale));
                rects.push_back(std::uint32_t(r.y() * scale));
                rects.push_back(std::uint32_t(r.width() * scale));
                rects.push_back(std::uint32_t(r.height() * scale));
            }
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32,
                std::uint32_t(rects.size()), rects.data());
        }
        xcb_flush(connection);
        return true;
    });
    return true;
}
