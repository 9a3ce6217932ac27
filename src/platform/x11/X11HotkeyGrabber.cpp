#include "platform/x11/X11HotkeyGrabber.h"

#include "platform/HotkeyRegistry.h"
#include "platform/x11/X11KeyMapping.h"
#include "platform/x11/X11Keyboard.h"

#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

X11HotkeyGrabber::X11HotkeyGrabber(xcb_connection_t* connection, std::uint32_t root, X11Keyboard& keyboard)
    : m_connection(connection)
    , m_root(root)
    , m_keyboard(keyboard)
{
    if (const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id); xkb && xkb->present)
        m_xkbFirstEvent = xkb->first_event;
    if (const xcb_query_extension_reply_t* xi = xcb_get_extension_data(connection, &xcb_input_id); xi && xi->present)
        m_xinputOpcode = xi->major_opcode;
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
    const QList<std::uint8_t> keycodes = m_keyboard.keycodes(X11KeyMapping::keysym(grab.combination));
    const std::uint16_t mask = X11KeyMapping::modifierMask(grab.combination.modifiers);
    if (keycodes.isEmpty())
        return HotkeyRegistry::kHotKeyInvalidError;
    QList<GrabbedKey> wanted;
    for (const std::uint8_t keycode : keycodes)
        for (const std::uint16_t variant : lockVariants())
            wanted.append({keycode, std::uint16_t(mask | variant)});

    // New keys are grabbed before old ones are let go: a press in between is never lost.
    QList<GrabbedKey> added;
    QList<xcb_void_cookie_t> cookies;
    for (const GrabbedKey& key : std::as_const(wanted))
        if (!grab.held.contains(key)) {
            added.append(key);
            // owner_events false: the press goes to the root window even over our own windows.
            cookies.append(xcb_grab_key_checked(
                m_connection, 0, m_root, key.modifiers, key.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : std::as_const(cookies))
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    // A core grab only collides with other core grabs: a desktop that binds its keys through
    // XInput 2 (mutter does) would still take the press first, and ours would never fire. Only
    // the lock-free form is asked: mutter holds some lock forms of combinations it does not bind.
    // Nothing new grabbed, nothing to probe: a switch of keyboards comes with the hotkey's own
    // modifier, and its key would land in the probe's grab.
    if (!added.isEmpty()) {
        QList<GrabbedKey> plain;
        for (const std::uint8_t keycode : keycodes)
            plain.append({keycode, mask});
        refused = refused || heldThroughXInput(plain);
    }
    if (refused) {
        // Another program holds some variant: give back the ones we just got.
        ungrabKeys(added);
        return HotkeyRegistry::kHotKeyExistsError;
    }
    QList<GrabbedKey> dropped;
    for (const GrabbedKey& key : std::as_const(grab.held))
        if (!wanted.contains(key))
            dropped.append(key);
    ungrabKeys(dropped);
    grab.held = wanted;
    return HotkeyRegistry::kNoError;
}

QList<std::uint16_t> X11HotkeyGrabber::xinputGrabDevices()
{
    if (!m_xinputDevices) {
        // The devices another program's grab may name: all devices, all masters, each master keyboard.
        QList<std::uint16_t> devices;
        if (m_xinputOpcode != 0) {
            devices << XCB_INPUT_DEVICE_ALL << XCB_INPUT_DEVICE_ALL_MASTER;
            std::unique_ptr<xcb_input_xi_query_device_reply_t, decltype(&std::free)> reply(
                xcb_input_xi_query_device_reply(
                    m_connection, xcb_input_xi_query_device(m_connection, XCB_INPUT_DEVICE_ALL_MASTER), nullptr),
                &std::free);
            if (reply)
                for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem;
                     xcb_input_xi_device_info_next(&it))
                    if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_KEYBOARD)
                        devices << it.data->deviceid;
        }
        m_xinputDevices = devices;
    }
    return *m_xinputDevices;
}

bool X11HotkeyGrabber::heldThroughXInput(const QList<GrabbedKey>& keys)
{
    // Probed with a passive grab of our own, let go at once: it fails where another holds one.
    bool held = false;
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
    for (const std::uint16_t device : xinputGrabDevices())
        for (const GrabbedKey& key : keys) {
            const std::uint32_t modifiers = key.modifiers;
            std::unique_ptr<xcb_input_xi_passive_grab_device_reply_t, decltype(&std::free)> reply(
                xcb_input_xi_passive_grab_device_reply(m_connection,
                    xcb_input_xi_passive_grab_device(m_connection, XCB_CURRENT_TIME, m_root, XCB_NONE, key.keycode,
                        device, 1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_ASYNC,
                        XCB_INPUT_GRAB_MODE_22_ASYNC, 0, &mask, &modifiers),
                    nullptr),
                &std::free);
            if (!reply)
                continue;
            // The reply lists the modifier sets that could not be grabbed.
            held = held || reply->num_modifiers > 0;
            xcb_input_xi_passive_ungrab_device(
                m_connection, m_root, key.keycode, device, 1, XCB_INPUT_GRAB_TYPE_KEYCODE, &modifiers);
        }
    xcb_flush(m_connection);
    return held;
}

void X11HotkeyGrabber::ungrabKeys(const QList<GrabbedKey>& keys)
{
    if (keys.isEmpty())
        return;
    for (const GrabbedKey& key : keys)
        xcb_ungrab_key(m_connection, key.keycode, m_root, key.modifiers);
    xcb_flush(m_connection);
}

int X11HotkeyGrabber::grab(const HotkeyCombination& combination, const HotkeyName&)
{
    Grab grab{combination, {}};
    const int status = grabKeys(grab);
    if (status == HotkeyRegistry::kNoError)
        m_grabs.append(grab);
    return status;
}

void X11HotkeyGrabber::ungrab(const HotkeyCombination& combination)
{
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it)
        if (it->combination == combination) {
            ungrabKeys(it->held);
            m_grabs.erase(it);
            return;
        }
}

int X11HotkeyGrabber::probe(const HotkeyCombination& combination)
{
    Grab trial{combination, {}};
    const int status = grabKeys(trial);
    ungrabKeys(trial.held);
    return status;
}

bool X11HotkeyGrabber::Grab::takes(std::uint8_t keycode, std::uint16_t state) const
{
    return held.contains(GrabbedKey{keycode, std::uint16_t(state & X11KeyMapping::relevantMask())});
}

bool X11HotkeyGrabber::holds(std::uint8_t keycode, std::uint16_t state) const
{
    return std::any_of(m_grabs.cbegin(), m_grabs.cend(), [&](const Grab& grab) { return grab.takes(keycode, state); });
}

void X11HotkeyGrabber::keyboardMappingChanged()
{
    // Key codes may have moved; a switch to another keyboard sends the same events with the
    // same map, and then nothing is grabbed again.
    m_regrabPending = false;
    m_keyboard.refresh();
    bool moved = false;
    for (Grab& grab : m_grabs) {
        const QList<GrabbedKey> before = grab.held;
        if (grabKeys(grab) != HotkeyRegistry::kNoError)
            std::printf("❌ Failed to register hotkey again after a keyboard change (key: U+%04X)\n",
                unsigned(grab.combination.character));
        moved = moved || grab.held != before;
    }
    std::fflush(stdout);
    // A moved key may send its release under a code we no longer watch: start the repeat test afresh.
    if (moved)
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

    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != m_root)
            return false;
        keyEvent(type == XCB_KEY_PRESS, key->detail, key->state);
        return true;
    }
    // A press that came while our probe held its key arrives as an XInput 2 event.
    if (type == XCB_GE_GENERIC && m_xinputOpcode != 0) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != m_xinputOpcode
            || (generic->event_type != XCB_INPUT_KEY_PRESS && generic->event_type != XCB_INPUT_KEY_RELEASE))
            return false;
        const auto* key = reinterpret_cast<const xcb_input_key_press_event_t*>(event);
        if (key->event != m_root)
            return false;
        keyEvent(
            generic->event_type == XCB_INPUT_KEY_PRESS, std::uint8_t(key->detail), std::uint16_t(key->mods.effective));
        return true;
    }
    return false;
}

void X11HotkeyGrabber::keyEvent(bool press, std::uint8_t keycode, std::uint16_t state)
{
    if (!press) {
        m_down.remove(keycode);
        return;
    }
    for (const Grab& grab : std::as_const(m_grabs))
        if (grab.takes(keycode, state)) {
            const bool repeat = m_down.contains(keycode);
            m_down.insert(keycode);
            if (!repeat && onPressed)
                onPressed(grab.combination);
            return;
        }
}
