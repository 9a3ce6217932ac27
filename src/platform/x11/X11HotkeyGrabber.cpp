#include "platform/x11/X11HotkeyGrabber.h"

#include "platform/HotkeyRegistry.h"
#include "platform/x11/X11KeyMapping.h"
#include "platform/x11/X11Keyboard.h"

#include <QTimer>

#include <xcb/xcb.h>
// The XKB header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdio>
#include <cstdlib>

X11HotkeyGrabber::X11HotkeyGrabber(xcb_connection_t* connection, std::uint32_t root, X11Keyboard& keyboard)
    : m_connection(connection)
    , m_root(root)
    , m_keyboard(keyboard)
{
    if (const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id); xkb && xkb->present)
        m_xkbFirstEvent = xkb->first_event;
}

QList<std::uint16_t> X11HotkeyGrabber::lockVariants() const
{
    // With Caps Lock or Num Lock on, the server matches only a grab that names them too.
    const std::uint16_t num = m_keyboard.numLockMask();
    QList<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (num != 0)
        variants << num << std::uint16_t(num | XCB_MOD_MASK_LOCK);
    return variants;
}

int X11HotkeyGrabber::grabKeys(Grab& grab)
{
    grab.keycodes = m_keyboard.keycodes(X11KeyMapping::keysym(grab.combination));
    grab.mask = X11KeyMapping::modifierMask(grab.combination.modifiers);
    if (grab.keycodes.isEmpty())
        return HotkeyRegistry::kHotKeyInvalidError;
    QList<xcb_void_cookie_t> cookies;
    for (const std::uint8_t keycode : std::as_const(grab.keycodes))
        for (const std::uint16_t variant : lockVariants())
            // owner_events false: the press goes to the root window even over our own windows.
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, std::uint16_t(grab.mask | variant), keycode,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (const xcb_void_cookie_t cookie : std::as_const(cookies))
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    if (refused) {
        // Another program holds some variant: give back the ones we got.
        ungrabKeys(grab);
        return HotkeyRegistry::kHotKeyExistsError;
    }
    return HotkeyRegistry::kNoError;
}

void X11HotkeyGrabber::ungrabKeys(const Grab& grab)
{
    for (const std::uint8_t keycode : grab.keycodes)
        for (const std::uint16_t variant : lockVariants())
            xcb_ungrab_key(m_connection, keycode, m_root, std::uint16_t(grab.mask | variant));
    xcb_flush(m_connection);
}

int X11HotkeyGrabber::grab(const HotkeyCombination& combination)
{
    Grab grab{combination, {}, 0};
    const int status = grabKeys(grab);
    if (status == HotkeyRegistry::kNoError)
        m_grabs.append(grab);
    return status;
}

void X11HotkeyGrabber::ungrab(const HotkeyCombination& combination)
{
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it)
        if (it->combination == combination) {
            ungrabKeys(*it);
            m_grabs.erase(it);
            return;
        }
}

bool X11HotkeyGrabber::holds(std::uint8_t keycode, std::uint16_t state) const
{
    const std::uint16_t mask = state & X11KeyMapping::relevantMask();
    for (const Grab& grab : m_grabs)
        if (grab.mask == mask && grab.keycodes.contains(keycode))
            return true;
    return false;
}

void X11HotkeyGrabber::keyboardMappingChanged()
{
    // Key codes may have moved: grab every combination again where it now lies.
    m_regrabPending = false;
    for (const Grab& grab : std::as_const(m_grabs))
        ungrabKeys(grab);
    m_keyboard.refresh();
    for (Grab& grab : m_grabs)
        if (grabKeys(grab) != HotkeyRegistry::kNoError)
            std::printf("❌ Failed to register hotkey again after a keyboard change (key: U+%04X)\n",
                unsigned(grab.combination.character));
    std::fflush(stdout);
    m_down.clear();
}

bool X11HotkeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;

    const bool mappingChanged = type == XCB_MAPPING_NOTIFY
        || (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent
            && (event->pad0 == XCB_XKB_MAP_NOTIFY || event->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY));
    if (mappingChanged) {
        // Qt reads the new map from the same events: leave them to it and regrab afterwards.
        if (!m_regrabPending && !m_grabs.isEmpty()) {
            m_regrabPending = true;
            QTimer::singleShot(0, [this] { keyboardMappingChanged(); });
        }
        return false;
    }

    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != m_root)
        return false;
    if (type == XCB_KEY_RELEASE) {
        m_down.remove(key->detail);
        return true;
    }
    for (const Grab& grab : std::as_const(m_grabs))
        if (grab.keycodes.contains(key->detail) && grab.mask == (key->state & X11KeyMapping::relevantMask())) {
            const bool repeat = m_down.contains(key->detail);
            m_down.insert(key->detail);
            if (!repeat && onPressed)
                onPressed(grab.combination);
            return true;
        }
    return true;
}
