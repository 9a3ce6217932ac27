#include "platform/x11/X11HotkeyGrabber.h"
#include "platform/HotkeyRegistry.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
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

    QProcess m_server;
    QByteArray m_display;
};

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

} // namespace
