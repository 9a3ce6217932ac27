/*
 * Answers questions about the server's keyboard map for one connection. It keeps an xcb key symbol
 * table, which is rebuilt by refresh() at construction and on each later call. After each rebuild
 * it works out the Num Lock modifier bit again, because keycodes() reads the new table. keycodes()
 * and baseKeysym() return nothing while no table is allocated.
 */
#include "platform/x11/X11Keyboard.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <cstdlib>
#include <memory>

X11Keyboard::X11Keyboard(xcb_connection_t* connection)
    : m_connection(connection)
{
    // Fills m_symbols and m_numLockMask before any caller can ask for them.
    refresh();
}

X11Keyboard::~X11Keyboard()
{
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

void X11Keyboard::refresh()
{
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    // Must come before readNumLockMask, which looks up Num Lock's key codes in this new table.
    m_symbols = xcb_key_symbols_alloc(m_connection);
    readNumLockMask();
}

QList<std::uint8_t> X11Keyboard::keycodes(std::uint32_t keysym) const
{
    QList<std::uint8_t> result;
    if (!m_symbols || keysym == 0)
        return result;
    // The list xcb returns is malloc'd and ends at XCB_NO_SYMBOL, so it is released with
    // std::free.
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
        xcb_key_symbols_get_keycode(m_symbols, keysym), &std::free);
    // A key code listed more than once is kept once, in first-seen order.
    for (const xcb_keycode_t* c = codes.get(); c && *c != XCB_NO_SYMBOL; ++c)
        if (!result.contains(*c))
            result.append(*c);
    return result;
}

std::uint32_t X11Keyboard::baseKeysym(std::uint8_t keycode) const
{
    // Column 0 is the key's unshifted symbol. The result is 0 when no table exists.
    return m_symbols ? xcb_key_symbols_get_keysym(m_symbols, keycode, 0) : 0;
}

void X11Keyboard::readNumLockMask()
{
    m_numLockMask = 0;
    const QList<std::uint8_t> numLock = keycodes(XK_Num_Lock);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr), &std::free);
    if (!reply || numLock.isEmpty())
        return;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // The modifier map has 8 rows (Shift, Lock, Control, Mod1 to Mod5), each with perModifier key
    // codes. If Num Lock sits in row 4 (Mod2), the mask is 1 << 4 = 0x10. A match in a later row
    // replaces an earlier one.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (numLock.contains(map[modifier * perModifier + i]))
                m_numLockMask = std::uint16_t(1u << modifier);
}
