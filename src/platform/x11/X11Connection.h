#pragma once

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

// A connection of our own to an X display, for tools and tests that talk to a server beside Qt's.
class X11Connection {
public:
    explicit X11Connection(const QByteArray& display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t* connection() const { return m_connection; }
    std::uint32_t root() const { return m_root; }
    // Returns once the server has handled every request sent so far.
    void sync() const;

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
};
