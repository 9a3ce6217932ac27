#pragma once

#include <QList>

#include <cstdint>

struct xcb_connection_t;
struct _XCBKeySymbols;

// The keyboard map of the X server: key codes for a symbol, the base symbol of a key code,
// and which modifier Num Lock is.
class X11Keyboard {
public:
    explicit X11Keyboard(xcb_connection_t* connection);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // After the server announced a mapping change.
    void refresh();

    QList<std::uint8_t> keycodes(std::uint32_t keysym) const;
    std::uint32_t baseKeysym(std::uint8_t keycode) const;
    std::uint16_t numLockMask() const { return m_numLockMask; }

private:
    void readNumLockMask();

    xcb_connection_t* m_connection;
    _XCBKeySymbols* m_symbols = nullptr;
    std::uint16_t m_numLockMask = 0;
};
