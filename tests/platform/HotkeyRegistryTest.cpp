/*
 * Tests HotkeyRegistry against NullHotkeyGrabber, a grabber whose held keys, grab count, presses
 * and combinations taken by other programs the test controls. The registry keeps registration ids
 * and handlers and asks the grabber to hold each combination. A press from the grabber goes
 * through dispatch to the handlers, newest first, until one returns true. Suspension is counted:
 * grabs are released on the first suspend and taken back only when every suspend has been resumed.
 */
#include "platform/HotkeyRegistry.h"
#include "platform/null/NullHotkeyGrabber.h"

#include <gtest/gtest.h>

namespace {

// NamedKey::none means the key is given by its character, here p with command and shift.
const HotkeyCombination kSuperShiftP{NamedKey::none, U'p', KeyModifier::command | KeyModifier::shift};
const HotkeyCombination kControl1{NamedKey::none, U'1', KeyModifier::control};

// Each test gets a fresh registry that is already wired to the grabber before any registration.
struct RegistryFixture : ::testing::Test {
    HotkeyRegistry registry;
    NullHotkeyGrabber grabber;
    void SetUp() override { registry.setGrabber(&grabber); }
};

TEST_F(RegistryFixture, ASecondRegistrationOfOneCombinationFailsWithoutTouchingTheFirst)
{
    HotkeyRegistry::HotkeyRef first = 0;
    ASSERT_EQ(registry.registerHotKey(kSuperShiftP, 1, &first), HotkeyRegistry::kNoError);
    // The duplicate fails and the grabber saw only one grab call, so the first grab was neither
    // retried nor released.
    EXPECT_EQ(registry.registerHotKey(kSuperShiftP, 2, nullptr), HotkeyRegistry::kHotKeyExistsError);
    EXPECT_EQ(grabber.grabCalls(), 1);

    QList<quint32> seen;
    registry.installHandler([&](quint32 id) {
        seen.append(id);
        return true;
    });
    // The handler receives id 1 from the first registration, never the rejected id 2.
    grabber.press(kSuperShiftP);
    EXPECT_EQ(seen, QList<quint32>{1});

    // Unregistering releases the grab, after which the same combination can be registered again
    // under a new id.
    registry.unregisterHotKey(first);
    EXPECT_TRUE(grabber.held().isEmpty());
    EXPECT_EQ(registry.registerHotKey(kSuperShiftP, 3, nullptr), HotkeyRegistry::kNoError);
}

TEST_F(RegistryFixture, ACombinationHeldByAnotherProgramReportsItsStatus)
{
    // When the grabber refuses a combination, registration reports the same exists error as a
    // duplicate and records nothing.
    grabber.takeByOtherProgram(kSuperShiftP);
    EXPECT_EQ(registry.registerHotKey(kSuperShiftP, 1, nullptr), HotkeyRegistry::kHotKeyExistsError);
    EXPECT_FALSE(registry.isRegistered(kSuperShiftP));
}

TEST_F(RegistryFixture, APressIsOfferedNewestHandlerFirstUntilOneTakesIt)
{
    registry.registerHotKey(kSuperShiftP, 1, nullptr);
    registry.registerHotKey(kControl1, 2, nullptr);
    QStringList calls;
    registry.installHandler([&](quint32 id) {
        calls << QStringLiteral("main:%1").arg(id);
        return id == 1;
    });
    // Installed last, so offered first. For id 1, tools declines and main takes it; for id 2,
    // tools takes it and main is never called.
    registry.installHandler([&](quint32 id) {
        calls << QStringLiteral("tools:%1").arg(id);
        return id == 2;
    });

    grabber.press(kSuperShiftP);
    grabber.press(kControl1);
    EXPECT_EQ(calls, (QStringList{"tools:1", "main:1", "tools:2"}));
}

TEST_F(RegistryFixture, AnUnregisteredCombinationReachesNoHandler)
{
    int calls = 0;
    registry.installHandler([&](quint32) { return ++calls > 0; });
    // With no matching registration, dispatch returns false before any handler runs.
    EXPECT_FALSE(registry.dispatch(kControl1));
    EXPECT_EQ(calls, 0);
}

TEST_F(RegistryFixture, SuspendedGrabsLetKeysThroughAndComeBackWhenTheLastSuspensionEnds)
{
    HotkeyRegistry::HotkeyRef main = 0;
    HotkeyRegistry::HotkeyRef tool = 0;
    ASSERT_EQ(registry.registerHotKey(kSuperShiftP, 1, &main), HotkeyRegistry::kNoError);
    ASSERT_EQ(registry.registerHotKey(kControl1, 2, &tool), HotkeyRegistry::kNoError);
    int presses = 0;
    registry.installHandler([&](quint32) { return ++presses > 0; });

    // Two suspends need two resumes before grabs come back.
    registry.suspendGrabs();
    registry.suspendGrabs();
    EXPECT_TRUE(grabber.held().isEmpty());
    // While grabs are suspended, dispatch returns false, so even a registered combination reaches
    // no handler.
    EXPECT_FALSE(registry.dispatch(kSuperShiftP));

    // While suspended a registration still learns whether the keys are free, and holds nothing.
    const HotkeyCombination superK{NamedKey::none, U'k', KeyModifier::command};
    grabber.takeByOtherProgram(superK);
    EXPECT_EQ(registry.registerHotKey(superK, 3, nullptr), HotkeyRegistry::kHotKeyExistsError);
    const HotkeyCombination superShiftO{NamedKey::none, U'o', KeyModifier::command | KeyModifier::shift};
    // Id 4 is recorded now and grabbed on resume, as the final check shows.
    EXPECT_EQ(registry.registerHotKey(superShiftO, 4, nullptr), HotkeyRegistry::kNoError);
    // Unregistering while suspended drops main, so main is not grabbed again on resume.
    registry.unregisterHotKey(main);
    EXPECT_TRUE(grabber.held().isEmpty());

    registry.resumeGrabs();
    EXPECT_TRUE(grabber.held().isEmpty());
    registry.resumeGrabs();
    // The final resume grabs the remaining registrations in registration order: main is gone and
    // superK was never registered.
    EXPECT_EQ(grabber.held(), (QList<HotkeyCombination>{kControl1, superShiftO}));
    grabber.press(kControl1);
    EXPECT_EQ(presses, 1);

    // One resume too many does not suspend or grab twice.
    registry.resumeGrabs();
    // The extra resume neither makes the count negative nor grabs the two combinations a second
    // time.
    EXPECT_FALSE(registry.grabsSuspended());
    EXPECT_EQ(grabber.held().size(), 2);
}

} // namespace
