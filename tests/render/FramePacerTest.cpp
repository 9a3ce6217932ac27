#include "render/FramePacer.h"

#include "platform/ManualScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace std::chrono_literals;

namespace {

class FramePacerTest : public ::testing::Test {
protected:
    FramePacerTest()
    {
        QObject::connect(&pacer, &FramePacer::paintDue, [this](const QRegion& region) {
            paints.append(region);
            paintTimes.append(clock.monotonicMs());
        });
        QObject::connect(&pacer, &FramePacer::frameTicked, [this] {
            ++ticks;
            if (onTick)
                onTick();
        });
    }

    ManualScheduler clock;
    FramePacer pacer{clock};
    QList<QRegion> paints;
    QList<qint64> paintTimes;
    int ticks = 0;
    std::function<void()> onTick;
};

struct RateCase {
    double hz;
    double usedHz;
    int intervalMs;
};

class FramePacerRate : public ::testing::TestWithParam<RateCase> { };

TEST_P(FramePacerRate, FramesNeverComeFasterThanTheDisplayAndUnknownRatesMeanSixty)
{
    ManualScheduler clock;
    FramePacer pacer(clock);
    pacer.setRefreshRate(GetParam().hz);
    EXPECT_DOUBLE_EQ(pacer.refreshRate(), GetParam().usedHz);
    EXPECT_EQ(pacer.frameInterval().count(), GetParam().intervalMs);
    EXPECT_GE(pacer.animationInterval().count(), 17) << "the laser fades at 60 frames a second at most";
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePacerRate,
    ::testing::Values(RateCase{60, 60, 17}, RateCase{59.94, 59.94, 17}, RateCase{144, 144, 7}, RateCase{30, 30, 34},
        RateCase{0, 60, 17}, RateCase{-75, 60, 17}, RateCase{std::nan(""), 60, 17},
        RateCase{std::numeric_limits<double>::infinity(), 60, 17}));

TEST_F(FramePacerTest, AfterAQuietFrameAPaintGoesOutAtOnce)
{
    pacer.requestPaint(QRect(10, 10, 5, 5));
    ASSERT_EQ(paints.size(), 1) << "the first ink is not held back";
    EXPECT_EQ(paints[0], QRegion(10, 10, 5, 5));
    EXPECT_EQ(clock.pendingCount(), 0);

    clock.advance(17ms);
    pacer.requestPaint(QRect(40, 40, 5, 5));
    EXPECT_EQ(paints.size(), 2) << "a frame has passed: at once again";
    pacer.requestPaint(QRegion());
    clock.advance(1s);
    EXPECT_EQ(paints.size(), 2) << "an empty request paints nothing";
    EXPECT_FALSE(pacer.isTicking());
}

// 200 samples 4 ms apart, each asking for its own small area.
TEST_F(FramePacerTest, FastSamplesShareOnePaintPerFrameCoveringAllTheirAreas)
{
    QRegion asked;
    QList<QRegion> askedPerPaint;
    int lastPaints = 0;
    for (int i = 0; i < 200; ++i) {
        const QRect area(i * 3, 100 + (i % 7) * 10, 6, 6);
        asked += area;
        pacer.requestPaint(area);
        if (paints.size() != lastPaints) {
            lastPaints = int(paints.size());
            askedPerPaint.append(std::exchange(asked, QRegion()));
        }
        clock.advance(4ms);
        if (paints.size() != lastPaints) {
            lastPaints = int(paints.size());
            askedPerPaint.append(std::exchange(asked, QRegion()));
        }
    }
    clock.advance(17ms);
    if (!asked.isEmpty())
        askedPerPaint.append(asked);

    EXPECT_LE(paints.size(), 800 / 17 + 2);
    EXPECT_GE(paints.size(), 800 / 17 - 2) << "paced to the display, not slower";
    ASSERT_EQ(paints.size(), askedPerPaint.size());
    for (qsizetype i = 0; i < paints.size(); ++i)
        EXPECT_EQ(paints[i], askedPerPaint[i]) << "paint " << i << " covers exactly the areas asked for in its frame";
    for (qsizetype i = 1; i < paintTimes.size(); ++i)
        EXPECT_GE(paintTimes[i] - paintTimes[i - 1], 17) << "paint " << i;
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing left to paint: the clock stops";
}

TEST_F(FramePacerTest, AnimationTicksJoinTheFramesPaintAndStopWhenNoOneAsks)
{
    pacer.setRefreshRate(144);
    int wanted = 30;
    onTick = [&] {
        pacer.requestPaint(QRect(0, 0, 10, 10));
        pacer.requestPaint(QRect(50, 0, 10, 10));
        if (--wanted > 0)
            pacer.requestFrame();
    };
    pacer.requestFrame();
    clock.advance(2s);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(paints.size(), 30) << "the two areas of a tick are one paint";
    EXPECT_EQ(paints.last(), QRegion(0, 0, 10, 10).united(QRect(50, 0, 10, 10)));
    for (qsizetype i = 1; i < paintTimes.size(); ++i)
        EXPECT_GE(paintTimes[i] - paintTimes[i - 1], 17) << "at most 60 a second, even at 144 Hz";
    EXPECT_FALSE(pacer.isTicking());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(FramePacerTest, ATickRightAfterAnImmediatePaintWaitsForTheNextFrame)
{
    pacer.requestPaint(QRect(0, 0, 4, 4)); // at once, at 0 ms
    onTick = [&] { pacer.requestPaint(QRect(20, 20, 4, 4)); };
    pacer.requestFrame();
    clock.advance(1ms);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(paints.size(), 1) << "the frame has had its paint";
    clock.advance(16ms);
    ASSERT_EQ(paints.size(), 2);
    EXPECT_EQ(paintTimes[1], 17);
    EXPECT_EQ(paints[1], QRegion(20, 20, 4, 4));
}

} // namespace
