/*
 * Tests a handler that turns each termination signal into one terminationRequested signal on the
 * main thread. Only the first live instance installs, and a second signal before the first is
 * served ends the program.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, EachSignalBecomesOneRequestOnTheMainThread)
{
    // A new instance per signal can install because the previous one is destroyed at the end of
    // each pass.
    for (const int signalNumber : TerminationSignals::kSignals) {
        TerminationSignals taken;
        ASSERT_TRUE(taken.isInstalled());
        QSignalSpy requests(&taken, &TerminationSignals::terminationRequested);
        std::raise(signalNumber);
        ASSERT_TRUE(requests.wait(5000)) << signalNumber;
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().first().toInt(), signalNumber);
    }
}

TEST(TerminationSignals, OnlyOneInstanceTakesTheSignals)
{
    TerminationSignals first;
    TerminationSignals second;
    EXPECT_TRUE(first.isInstalled());
    EXPECT_FALSE(second.isInstalled());
}

using TerminationSignalsDeathTest = ::testing::Test;

TEST_F(TerminationSignalsDeathTest, ASecondSignalEndsAProgramThatDidNotServeTheFirst)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The block never returns to an event loop, so the first request is never served and the
    // second raise must kill the child before exit(0).
    EXPECT_EXIT(
        {
            TerminationSignals taken;
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
