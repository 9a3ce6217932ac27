#include "platform/x11/X11HotkeyGrabber.h"
#include "platform/HotkeyRegistry.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyMapping.h"
#include "platform/x11/X11Keyboard.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

const HotkeyCombination kSuperShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};

// A private X server for the test; the grabs live there, not on the desktop running the tests.
class X11HotkeyGrabberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        m_server.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        ASSERT_FALSE(number.trimmed().isEmpty()) << "Xvfb did not start";
        m_display = ':' + number.trimmed();
    }
    void TearDown() override
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    // One client: its connection, keyboard map and grabber.
    struct Client {
        explicit Client(const QByteArray& display)
            : x11(display)
        {
            if (x11.isValid()) {
                keyboard = std::make_unique<X11Keyboard>(x11.connection());
                grabber = std::make_unique<X11HotkeyGrabber>(x11.connection(), x11.root(), *keyboard);
            }
        }
        X11Connection x11;
        std::unique_ptr<X11Keyboard> keyboard;
        std::unique_ptr<X11HotkeyGrabber> grabber;
    };

    // Hands every event the server has sent so far to the grabber, as Qt's event loop does.
    static void deliverEvents(Client& client)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(client.x11.connection())) {
            client.grabber->nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), event, nullptr);
            std::free(event);
        }
    }

    QProcess m_server;
    QByteArray m_display;
};

constexpr std::uint32_t kSuperL = 0xffeb;
constexpr std::uint32_t kShiftL = 0xffe1;

TEST_F(X11HotkeyGrabberTest, AHeldHotkeyIsRefusedToAnotherProgramAndFreedWhenLetGo)
{
    Client markora(m_display), rival(m_display);
    ASSERT_TRUE(markora.grabber && rival.grabber);
    ASSERT_EQ(markora.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kNoError);
    EXPECT_EQ(rival.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kHotKeyExistsError);
    markora.grabber->ungrab(kSuperShiftP);
    markora.x11.sync(); // the server takes requests from two clients in any order
    EXPECT_EQ(rival.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kNoError);
}

// The server announces a switch to another keyboard with the events of a new map, at the first
// key of that keyboard: the hotkey's own modifier. Letting go of the grab to take it again then
// loses the press that follows; so while keyboards switch, no other program may get it either.
TEST_F(X11HotkeyGrabberTest, KeyboardChangesThatMoveNoKeyNeverLetGoOfTheGrab)
{
    Client markora(m_display), rival(m_display);
    ASSERT_TRUE(markora.grabber && rival.grabber);
    ASSERT_EQ(markora.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kNoError);

    std::atomic<bool> done = false;
    std::atomic<int> stolen = 0;
    std::thread thief([&] {
        while (!done) {
            if (rival.grabber->grab(kSuperShiftP, {}) == HotkeyRegistry::kNoError) {
                ++stolen;
                rival.grabber->ungrab(kSuperShiftP);
            }
        }
    });
    for (int i = 0; i < 200; ++i)
        markora.grabber->keyboardMappingChanged();
    done = true;
    thief.join();

    EXPECT_EQ(stolen, 0);
    EXPECT_EQ(rival.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kHotKeyExistsError);
}

// The server announces a switch of keyboards at its first key, the hotkey's own modifier; the
// hotkey's key follows at once. Whatever the grabber does about the switch, that press fires.
TEST_F(X11HotkeyGrabberTest, PressesTypedWhileKeyboardsSwitchAllFire)
{
    Client markora(m_display), typist(m_display);
    ASSERT_TRUE(markora.grabber && typist.grabber);
    ASSERT_EQ(markora.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kNoError);
    int fired = 0;
    markora.grabber->onPressed = [&](const HotkeyCombination& combination) {
        EXPECT_EQ(combination, kSuperShiftP);
        ++fired;
    };
    const std::uint8_t super = typist.keyboard->keycodes(kSuperL).value(0);
    const std::uint8_t shift = typist.keyboard->keycodes(kShiftL).value(0);
    const std::uint8_t p = typist.keyboard->keycodes(X11KeyMapping::keysym(kSuperShiftP)).value(0);
    ASSERT_TRUE(super && shift && p);

    constexpr int kChords = 60;
    std::atomic<bool> typed = false;
    std::thread typing([&] {
        xcb_connection_t* c = typist.x11.connection();
        for (int i = 0; i < kChords; ++i) {
            for (const auto& [type, key] : {std::pair{XCB_KEY_PRESS, super}, {XCB_KEY_PRESS, shift}, {XCB_KEY_PRESS, p},
                     {XCB_KEY_RELEASE, p}, {XCB_KEY_RELEASE, shift}, {XCB_KEY_RELEASE, super}})
                xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            typist.x11.sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        typed = true;
    });
    while (!typed) {
        markora.grabber->keyboardMappingChanged();
        deliverEvents(markora);
    }
    typing.join();
    markora.x11.sync();
    deliverEvents(markora);
    EXPECT_EQ(fired, kChords);
}

// Our probe for other programs' XInput 2 grabs holds the key for a moment: a press then comes
// as an XInput 2 event, and counts as the core press would, auto-repeat included.
TEST_F(X11HotkeyGrabberTest, APressCaughtByTheXInputProbeFiresOnce)
{
    Client markora(m_display);
    ASSERT_TRUE(markora.grabber);
    ASSERT_EQ(markora.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kNoError);
    int fired = 0;
    markora.grabber->onPressed = [&](const HotkeyCombination&) { ++fired; };
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(markora.x11.connection(), &xcb_input_id);
    ASSERT_TRUE(xi && xi->present);
    const std::uint8_t p = markora.keyboard->keycodes(X11KeyMapping::keysym(kSuperShiftP)).value(0);
    const std::uint16_t mask = X11KeyMapping::modifierMask(kSuperShiftP.modifiers);

    const auto send = [&](std::uint16_t type, std::uint32_t window, std::uint8_t extension) {
        xcb_input_key_press_event_t event{};
        event.response_type = XCB_GE_GENERIC;
        event.extension = extension;
        event.event_type = type;
        event.detail = p;
        event.root = markora.x11.root();
        event.event = window;
        event.mods.effective = mask;
        return markora.grabber->nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, nullptr);
    };
    const std::uint32_t root = markora.x11.root();
    EXPECT_TRUE(send(XCB_INPUT_KEY_PRESS, root, xi->major_opcode));
    EXPECT_TRUE(send(XCB_INPUT_KEY_PRESS, root, xi->major_opcode)); // auto-repeat
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(send(XCB_INPUT_KEY_RELEASE, root, xi->major_opcode));
    EXPECT_TRUE(send(XCB_INPUT_KEY_PRESS, root, xi->major_opcode));
    EXPECT_EQ(fired, 2);
    // Not ours: another window's key, or another extension's event of the same number.
    EXPECT_FALSE(send(XCB_INPUT_KEY_PRESS, root + 1, xi->major_opcode));
    EXPECT_FALSE(send(XCB_INPUT_KEY_PRESS, root, std::uint8_t(xi->major_opcode + 1)));
    EXPECT_EQ(fired, 2);
}

// Trying a combination for a recorder: free ones are left free, and a rival's grab is seen
// whether it holds the keys through the core protocol or through XInput 2.
TEST_F(X11HotkeyGrabberTest, AProbeTellsAHeldCombinationFromAFreeOneAndKeepsNothing)
{
    Client markora(m_display), rival(m_display);
    ASSERT_TRUE(markora.grabber && rival.grabber);
    EXPECT_EQ(markora.grabber->probe(kSuperShiftP), HotkeyRegistry::kNoError);
    markora.x11.sync();
    ASSERT_EQ(rival.grabber->grab(kSuperShiftP, {}), HotkeyRegistry::kNoError);
    rival.x11.sync();
    EXPECT_EQ(markora.grabber->probe(kSuperShiftP), HotkeyRegistry::kHotKeyExistsError);
    rival.grabber->ungrab(kSuperShiftP);
    rival.x11.sync();

    xcb_connection_t* c = rival.x11.connection();
    const std::uint8_t p = rival.keyboard->keycodes(X11KeyMapping::keysym(kSuperShiftP)).value(0);
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
    const std::uint32_t modifiers = X11KeyMapping::modifierMask(kSuperShiftP.modifiers);
    const xcb_input_device_id_t masterKeyboard = 3;
    std::unique_ptr<xcb_input_xi_passive_grab_device_reply_t, decltype(&std::free)> reply(
        xcb_input_xi_passive_grab_device_reply(c,
            xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, rival.x11.root(), XCB_NONE, p, masterKeyboard, 1, 1,
                XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, &mask,
                &modifiers),
            nullptr),
        &std::free);
    ASSERT_TRUE(reply && reply->num_modifiers == 0);
    EXPECT_EQ(markora.grabber->probe(kSuperShiftP), HotkeyRegistry::kHotKeyExistsError);
}

} // namespace
