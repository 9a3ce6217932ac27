#pragma once

#include "platform/TrayPresence.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;

// Adds the classic XEmbed tray: the owner of the screen's tray selection, which announces
// itself with a MANAGER message on the root window when it starts.
class X11TrayPresence final : public TrayPresence, public QAbstractNativeEventFilter {
public:
    X11TrayPresence(xcb_connection_t* connection, std::uint32_t root, int screenNumber);

    bool hasXEmbedTray() const override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint32_t m_selection = 0;
    std::uint32_t m_manager = 0;
};
