#pragma once

#include "platform/HotkeyGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QSet>

#include <cstdint>
#include <optional>

struct xcb_connection_t;
class X11Keyboard;

// System-wide hotkeys as passive key grabs on the root window.
class X11HotkeyGrabber final : public HotkeyGrabber, public QAbstractNativeEventFilter {
public:
    X11HotkeyGrabber(xcb_connection_t* connection, std::uint32_t root, X11Keyboard& keyboard);

    int grab(const HotkeyCombination& combination, const HotkeyName& name) override;
    void ungrab(const HotkeyCombination& combination) override;
    int probe(const HotkeyCombination& combination) override;

    // A key that one of our grabs takes out of the key stream.
    bool holds(std::uint8_t keycode, std::uint16_t state) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // After the server announced a new map or a switch to another keyboard.
    void keyboardMappingChanged();

private:
    struct GrabbedKey {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
        bool operator==(const GrabbedKey&) const = default;
    };
    struct Grab {
        HotkeyCombination combination;
        // What the server holds for us: each key code with each lock variant of the mask.
        QList<GrabbedKey> held;
        // The lock-free variant is among those held, so a key event's other modifiers decide.
        bool takes(std::uint8_t keycode, std::uint16_t state) const;
    };
    // A key event on the root window, from a core grab or from our XInput 2 probe's.
    void keyEvent(bool press, std::uint8_t keycode, std::uint16_t state);
    // Grabs what the current map asks for and lets go of the rest.
    int grabKeys(Grab& grab);
    void ungrabKeys(const QList<GrabbedKey>& keys);
    QList<std::uint16_t> lockVariants() const;
    // Some other program holds one of these keys through an XInput 2 passive grab.
    bool heldThroughXInput(const QList<GrabbedKey>& keys);
    QList<std::uint16_t> xinputGrabDevices();

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    X11Keyboard& m_keyboard;
    QList<Grab> m_grabs;
    // Keys held down since their press: a further press without a release is auto-repeat.
    QSet<std::uint8_t> m_down;
    bool m_regrabPending = false;
    std::uint8_t m_xkbFirstEvent = 0;
    std::uint8_t m_xinputOpcode = 0;
    std::optional<QList<std::uint16_t>> m_xinputDevices;
};
