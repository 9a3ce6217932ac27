/*
 * Tests for the frame pacer. A manual scheduler drives it, so time moves only when a test advances
 * the clock. The fixture connects to the pacer's paintDue and frameTicked signals and records
 * three things for each paint: the region, the clock's monotonic time, and whether the paint came
 * from the pacer's own timer. An optional onTick hook lets a test request paints or further frames
 * from inside a tick. Parameterised suites check how refresh rates become frame intervals. They
 * also check that a drag sampled faster than the display gets one paint per display frame, even
 * when every timer fires late.
 */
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
        // The time and isOnTimer are read inside the slot, so they capture the state at the moment
        // of the paint. Outside a paint, isOnTimer is expected to be false.
        QObject::connect(&pacer, &FramePacer::paintDue, [this](const QRegion& region) {
            paints.append(region);
            paintTimes.append(clock.monotonicMs());
            onTimer.append(pacer.isOnTimer());
        });
        QObject::connect(&pacer, &FramePacer::frameTicked, [this] {
            ++ticks;
            if (onTick)
                onTick();
        });
    }

    ManualScheduler clock;
    // Declared after clock because members are built in declaration order, so the scheduler exists
    // before the pacer is given it.
    FramePacer pacer{clock};
    QList<QRegion> paints;
    QList<qint64> paintTimes;
    QList<bool> onTimer;
    int ticks = 0;
    // Empty by default. Tests that set it run code inside each frame tick, and a paint requested
    // there joins that tick's frame.
    std::function<void()> onTick;
};

// hz is the rate set and usedHz the rate the pacer should report. intervalMs is the expected frame
// interval in whole milliseconds, rounded up: 1000/144 ≈ 6.94 gives 7, and 1000/30 ≈ 33.3 gives
// 34.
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

// Zero, negative, NaN and infinite rates all fall back to 60 Hz. Valid rates, including the
// fractional 59.94, are kept as given.
INSTANTIATE_TEST_SUITE_P(Rates, FramePacerRate,
    ::testing::Values(RateCase{60, 60, 17}, RateCase{59.94, 59.94, 17}, RateCase{144, 144, 7}, RateCase{30, 30, 34},
        RateCase{0, 60, 17}, RateCase{-75, 60, 17}, RateCase{std::nan(""), 60, 17},
        RateCase{std::numeric_limits<double>::infinity(), 60, 17}));

TEST_F(FramePacerTest, AfterAQuietFrameAPaintGoesOutAtOnce)
{
    pacer.requestPaint(QRect(10, 10, 5, 5));
    ASSERT_EQ(paints.size(), 1) << "the first ink is not held back";
    EXPECT_EQ(paints[0], QRegion(10, 10, 5, 5));
    // A paint sent at once leaves no timer behind.
    EXPECT_EQ(clock.pendingCount(), 0);

    // 17 ms is one whole 60 Hz frame of 16 2/3 ms rounded up, so the next request again counts as
    // after a quiet frame.
    clock.advance(17ms);
    pacer.requestPaint(QRect(40, 40, 5, 5));
    EXPECT_EQ(paints.size(), 2) << "a frame has passed: at once again";
    // An empty region schedules no frame, so after a full second there are still only two paints.
    pacer.requestPaint(QRegion());
    clock.advance(1s);
    EXPECT_EQ(paints.size(), 2) << "an empty request paints nothing";
    EXPECT_FALSE(pacer.isTicking());
}

// The view paints at once only from the pacer's own timer: inside a request it would paint in the
// middle of whoever asked.
TEST_F(FramePacerTest, PaintsSayWhetherTheyComeFromThePacersOwnTimer)
{
    pacer.requestPaint(QRect(0, 0, 4, 4)); // after a quiet frame: inside the request
    pacer.requestPaint(QRect(8, 0, 4, 4)); // waits for the next frame's timer
    clock.advance(17ms);
    onTick = [&] { pacer.requestPaint(QRect(16, 0, 4, 4)); };
    pacer.requestFrame();
    clock.advance(17ms); // an animation tick's paint
    clock.advance(100ms);
    pacer.requestPaint(QRect(24, 0, 4, 4));
    // Trace: at 0 ms the first request paints inside itself. The second waits for the timer at 17
    // ms. The tick at 34 ms requests a paint that joins that tick's frame. After 100 quiet ms, the
    // request at 134 ms paints at once again, so only the middle two come from the timer.
    EXPECT_EQ(paintTimes, (QList<qint64>{0, 17, 34, 134}));
    EXPECT_EQ(onTimer, (QList<bool>{false, true, true, false}));
    EXPECT_FALSE(pacer.isOnTimer()) << "only while the paint is due";
}

// 200 samples 4 ms apart, each asking for its own small area.
TEST_F(FramePacerTest, FastSamplesShareOnePaintPerFrameCoveringAllTheirAreas)
{
    QRegion asked;
    QList<QRegion> askedPerPaint;
    int lastPaints = 0;
    // 200 samples 4 ms apart span 800 ms, about 47 frames of 16 2/3 ms, hence the bounds of 800/17
    // ± 2 below.
    for (int i = 0; i < 200; ++i) {
        const QRect area(i * 3, 100 + (i % 7) * 10, 6, 6);
        asked += area;
        pacer.requestPaint(area);
        // A paint can go out inside requestPaint (after a quiet frame) or inside advance (from the
        // timer). Checking after both hands the areas gathered so far to the paint that just went
        // out.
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
    // One more frame flushes any area still pending, and what remains belongs to that last paint.
    clock.advance(17ms);
    if (!asked.isEmpty())
        askedPerPaint.append(asked);

    EXPECT_LE(paints.size(), 800 / 17 + 2);
    EXPECT_GE(paints.size(), 800 / 17 - 2) << "paced to the display, not slower";
    ASSERT_EQ(paints.size(), askedPerPaint.size());
    for (qsizetype i = 0; i < paints.size(); ++i)
        EXPECT_EQ(paints[i], askedPerPaint[i]) << "paint " << i << " covers exactly the areas asked for in its frame";
    // Frames are 16 2/3 ms: paints land in whole-millisecond steps of 16 or 17 ms, never two in one frame.
    for (qsizetype i = 1; i < paintTimes.size(); ++i) {
        EXPECT_GE(paintTimes[i] - paintTimes[i - 1], 16) << "paint " << i;
        // Times 60 / 1000 gives the index of the 60 Hz frame a millisecond falls in: 16 gives 0,
        // 17 and 33 give 1, 34 gives 2. Each paint must fall in a later frame than the one before.
        EXPECT_GT(paintTimes[i] * 60 / 1000, paintTimes[i - 1] * 60 / 1000)
            << "paint " << i << " at " << paintTimes[i] << " after " << paintTimes[i - 1];
    }
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing left to paint: the clock stops";
}

// Runs every timer `lateMs` after it was due, as a busy main loop does.
class LateScheduler final : public Scheduler {
public:
    LateScheduler(ManualScheduler& clock, int lateMs)
        : m_clock(clock)
        , m_lateMs(lateMs)
    {
    }
    // Adds the fixed lateness to every delay and hands the work to the shared manual clock, so
    // time still moves only when the test advances it.
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override
    {
        m_clock.after(delay + std::chrono::milliseconds(m_lateMs), context, std::move(work));
    }
    // Time reads pass straight through, so the pacer sees how late its timers really ran.
    QDateTime now() const override { return m_clock.now(); }
    qint64 monotonicMs() const override { return m_clock.monotonicMs(); }

private:
    ManualScheduler& m_clock;
    int m_lateMs;
};

struct DragCase {
    double hz;
    int lateMs;
};

class FramePacerDrag : public ::testing::TestWithParam<DragCase> { };

// A drag sampled every 2 ms for 49 display frames: each frame gets its paint, also when every
// timer runs late, because the frames keep their place instead of counting from the last paint.
TEST_P(FramePacerDrag, EveryDisplayFrameOfADragGetsOnePaintEvenWithLateTimers)
{
    ManualScheduler clock;
    LateScheduler late(clock, GetParam().lateMs);
    FramePacer pacer(late);
    pacer.setRefreshRate(GetParam().hz);
    QList<qint64> times;
    QObject::connect(&pacer, &FramePacer::paintDue, [&](const QRegion&) { times.append(clock.monotonicMs()); });

    const double period = 1000.0 / GetParam().hz;
    const int frames = 49;
    // At 60 Hz, 49 frames last 816.67 ms, rounded up to 817. Samples come every 2 ms until then.
    const qint64 end = qint64(std::ceil(frames * period));
    for (qint64 t = 0; t < end; t += 2) {
        pacer.requestPaint(QRect(int(t % 500), 10, 4, 4));
        clock.advance(2ms);
    }
    // 200 quiet ms let any late timer and the last paint finish.
    clock.advance(200ms);

    // One paint per display frame, give or take one at the start or the end.
    EXPECT_GE(times.size(), frames - 1);
    EXPECT_LE(times.size(), frames + 1);
    for (qsizetype i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], qint64(std::floor(period)) - 1) << "paint " << i;
    EXPECT_EQ(clock.pendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(RatesAndLateness, FramePacerDrag,
    ::testing::Values(DragCase{60, 0}, DragCase{60, 1}, DragCase{60, 3}, DragCase{60, 6}, DragCase{59.94, 2},
        DragCase{75, 2}, DragCase{144, 0}, DragCase{144, 2}));

TEST_F(FramePacerTest, AnimationTicksJoinTheFramesPaintAndStopWhenNoOneAsks)
{
    pacer.setRefreshRate(144);
    int wanted = 30;
    // Each tick asks for two areas and, while wanted stays above zero, for one more frame. The
    // 30th tick asks for none, so ticking stops.
    onTick = [&] {
        pacer.requestPaint(QRect(0, 0, 10, 10));
        pacer.requestPaint(QRect(50, 0, 10, 10));
        if (--wanted > 0)
            pacer.requestFrame();
    };
    pacer.requestFrame();
    // Thirty ticks at least 17 ms apart need about 510 ms, well inside two seconds.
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
    // The tick comes at 1 ms, but the frame that began at 0 ms already had its paint. The tick's
    // request therefore waits for the next frame at 17 ms.
    clock.advance(1ms);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(paints.size(), 1) << "the frame has had its paint";
    clock.advance(16ms);
    ASSERT_EQ(paints.size(), 2);
    EXPECT_EQ(paintTimes[1], 17);
    EXPECT_EQ(paints[1], QRegion(20, 20, 4, 4));
}

} // namespace
