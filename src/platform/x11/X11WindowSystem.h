#pragma once

#include "platform/WindowSystem.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>

struct xcb_connection_t;

// Levels and window roles as window-manager hints: _NET_WM_STATE_ABOVE from the floating
// level up, sticky on every desktop, out of the task bar and pager.
class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem(xcb_connection_t* connection, std::uint32_t root);

    void setInputRegion(QWindow* window, const QRegion& region) override;

protected:
    void applyRole(QWindow* window, WindowRole role) override;
    void applyLevel(QWindow* window, int level) override;

private:
    std::uint32_t atom(const QByteArray& name);
    void changeState(QWindow* window, std::uint32_t state, bool on);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    QHash<QByteArray, std::uint32_t> m_atoms;
};
