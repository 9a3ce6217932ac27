/*
 * Tests GlobalHotkeyManager against a NullHotkeyGrabber and a ManualScheduler, so grabs, presses
 * and the moment actions run are all driven by hand. Every fixture test shares one HotkeyRegistry
 * holding the grabber, and each manager from make() registers through it, so identifiers and the
 * handler count can be observed across instances. A press goes in through grabber.press and takes
 * effect only after scheduler.advance. The last test checks the static keyCode mapping without the
 * fixture.
 */
#include "app/GlobalHotkeyManager.h"

#include "platform/ManualScheduler.h"
#include "platform/null/NullHotkeyGrabber.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

using std::chrono::milliseconds;

// These are the combinations the grabber holds for key code 35 with command and shift and for code
// 18 with control, so pressing them reaches the registrations below.
const KeyModifiers kCommandShift = KeyModifier::command | KeyModifier::shift;
const HotkeyCombination kSuperShiftP{NamedKey::none, U'p', kCommandShift};
const HotkeyCombination kControl1{NamedKey::none, U'1', KeyModifier::control};

struct HotkeyFixture : ::testing::Test {
    HotkeyRegistry registry;
    NullHotkeyGrabber grabber;
    ManualScheduler scheduler;
    // SetUp runs before each test body, so every manager made later registers against this
    // grabber.
    void SetUp() override { registry.setGrabber(&grabber); }
    // Each call builds a separate manager on the same registry and scheduler.
    std::unique_ptr<GlobalHotkeyManager> make() { return std::make_unique<GlobalHotkeyManager>(registry, scheduler); }
};

// The identifiers come from one counter shared by both managers: b is a+1 though another manager
// made it, and after unregisterAll the next one is a+2 rather than reusing b.
TEST_F(HotkeyFixture, IdentifiersGrowAcrossInstancesAndSurviveUnregisterAll)
{
    auto main = make();
    auto tools = make();
    const auto a = main->registerHotkey(35, kCommandShift);
    const auto b = tools->registerHotkey(18, KeyModifier::control, [] {});
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, 0u);
    EXPECT_EQ(*b, *a + 1);
    tools->unregisterAll();
    const auto c = tools->registerHotkey(18, KeyModifier::control, [] {});
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, *a + 2);
}

// One press on main's combination and two on tools' are all held back during press; a single
// zero-length advance delivers all three, so main counts 1 and tools counts 2.
TEST_F(HotkeyFixture, EachPressRunsExactlyOneActionOnALaterTurn)
{
    auto main = make();
    int mainPresses = 0;
    // Registered without a callback, main reports presses through the globalHotkeyPressed signal.
    QObject::connect(main.get(), &GlobalHotkeyManager::globalHotkeyPressed, [&] { ++mainPresses; });
    auto tools = make();
    int toolPresses = 0;
    main->registerHotkey(35, kCommandShift);
    tools->registerHotkey(18, KeyModifier::control, [&] { ++toolPresses; });

    grabber.press(kSuperShiftP);
    grabber.press(kControl1);
    grabber.press(kControl1);
    // Nothing runs inside the handler.
    EXPECT_EQ(mainPresses, 0);
    EXPECT_EQ(toolPresses, 0);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(mainPresses, 1);
    EXPECT_EQ(toolPresses, 2);
}

// The connection uses released as its context object, so destroying that object ends the
// connection without unregistering the hotkey.
TEST_F(HotkeyFixture, AListenerThatWentIsNotCalled)
{
    // The tally outlives the listener, so a call after its end would still show.
    int releasedPresses = 0;
    auto released = std::make_unique<QObject>();
    auto main = make();
    QObject::connect(main.get(), &GlobalHotkeyManager::globalHotkeyPressed, released.get(), [&] { ++releasedPresses; });
    main->registerHotkey(35, kCommandShift);
    released.reset();
    grabber.press(kSuperShiftP);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(releasedPresses, 0);

    // The registration still stands: a listener connected later hears it.
    QObject next;
    int nextPresses = 0;
    QObject::connect(main.get(), &GlobalHotkeyManager::globalHotkeyPressed, &next, [&] { ++nextPresses; });
    grabber.press(kSuperShiftP);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(nextPresses, 1);
    EXPECT_EQ(releasedPresses, 0);
}

// kControl1 is taken before the manager exists, so only the second registration fails; presses
// ends at 1, not 101, and the failure adds no registration.
TEST_F(HotkeyFixture, AFailedRegistrationLeavesEarlierOnesWorking)
{
    grabber.takeByOtherProgram(kControl1);
    auto tools = make();
    int presses = 0;
    ASSERT_TRUE(tools->registerHotkey(35, kCommandShift, [&] { ++presses; }));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tools->registerHotkey(18, KeyModifier::control, [&] { presses += 100; }));
    // The refusal is printed to standard output with the key code and a status number, and the
    // test pins the exact line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "❌ Failed to register hotkey (keyCode: 18): -9878\n");
    grabber.press(kSuperShiftP);
    scheduler.advance(milliseconds(0));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(tools->registrationCount(), 1);
}

// Code 36 grabs nothing; its refusal prints a different status from the taken case and leaves no
// event handler installed.
TEST_F(HotkeyFixture, AKeyCodeWithoutAKeyFailsWithTheInvalidStatus)
{
    auto tools = make();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tools->registerHotkey(36, KeyModifier::command));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "❌ Failed to register hotkey (keyCode: 36): -9879\n");
    EXPECT_FALSE(tools->hasEventHandler());
}

TEST_F(HotkeyFixture, UnregisteringGivesTheKeysBackAndRemovesTheHandler)
{
    auto tools = make();
    tools->unregisterAll(); // nothing registered: nothing to remove, no handler left
    EXPECT_FALSE(tools->hasEventHandler());
    EXPECT_EQ(registry.handlerCount(), 0);

    const auto p = tools->registerHotkey(35, kCommandShift, [] {});
    tools->registerHotkey(18, KeyModifier::control, [] {});
    // Two registrations on one manager share a single handler in the registry.
    EXPECT_EQ(registry.handlerCount(), 1);
    tools->unregisterHotkey(*p);
    // Unregistering by identifier releases only that combination from the grabber.
    EXPECT_EQ(grabber.held(), QList<HotkeyCombination>{kControl1});
    tools.reset(); // releasing runs unregisterAll
    EXPECT_TRUE(grabber.held().isEmpty());
    EXPECT_EQ(registry.handlerCount(), 0);
}

// Codes 51 and 53 have no character, so they are grabbed as named keys with character 0, in
// registration order.
TEST_F(HotkeyFixture, EditingKeysGrabTheirNamedKeys)
{
    auto tools = make();
    tools->registerHotkey(51, KeyModifier::command, [] {});
    tools->registerHotkey(53, KeyModifier::command, [] {});
    EXPECT_EQ(grabber.held(),
        (QList<HotkeyCombination>{
            {NamedKey::deleteBackward, 0, KeyModifier::command}, {NamedKey::escape, 0, KeyModifier::command}}));
}

TEST(GlobalHotkeyKeyCodeTest, KeyTextsToCodes)
{
    struct Case {
        QString key;
        std::optional<quint32> code;
    };
    // Upper and lower case give the same code; space, a digit and backtick map, while shifted
    // punctuation, a function-key name, empty text and a modifier symbol do not.
    const Case cases[] = {{"P", 35}, {"p", 35}, {" ", 49}, {"1", 18}, {"`", 50}, {"!", std::nullopt},
        {"F1", std::nullopt}, {"", std::nullopt}, {"⌘", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(GlobalHotkeyManager::keyCode(c.key), c.code) << c.key.toStdString();
}

} // namespace
