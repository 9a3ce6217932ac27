#include "OverlayViewFixture.h"
#include "support/PaintCounter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class Pacing : public OverlayViewTest {
protected:
    Pacing() { view->installEventFilter(&counter); }

    // The default pen's coral over the window's black.
    bool inkAt(QPointF p) { return qRed(screen().pixel(p.toPoint())) > 200; }

    PaintCounter counter;
};

// A pen drag of 200 samples 4 ms apart: the view paints once a frame, never once a sample, and
// the stroke still gets every sample.
TEST_F(Pacing, AFastDragPaintsOncePerFrameAndKeepsEverySample)
{
    const auto at = [](int i) { return QPointF(50 + 3 * i, 300 + (i % 2) * 20); };
    press(at(0));
    for (int i = 1; i <= 200; ++i) {
        moveTo(at(i));
        flush();
        advance(4ms);
        flush();
    }
    EXPECT_TRUE(inkAt(at(200))) << "the last sample is shown within a frame";
    release(at(200));
    advance(17ms);
    flush();

    // 800 ms of drag are 48 frames at 60 Hz.
    EXPECT_LE(counter.paints, 50);
    EXPECT_GE(counter.paints, 40) << "paced to the display, not slower";
    EXPECT_EQ(counter.fragmented, 0) << "a frame's samples are painted as one rectangle, not one apiece";
    ASSERT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->elements().first()->points.size(), 201);
    // What the paced paints left on the window (black where nothing is) is the whole drawing.
    const QImage shown = screen();
    QImage full(shown.size(), QImage::Format_RGB32);
    full.fill(Qt::black);
    QPainter(&full).drawImage(0, 0, fullRepaint());
    QRect differs;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (shown.pixel(x, y) != full.pixel(x, y))
                differs |= QRect(x, y, 1, 1);
    EXPECT_TRUE(differs.isEmpty()) << differs.x() << "," << differs.y() << " " << differs.width() << "x"
                                   << differs.height();
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing is left to paint: no timer keeps running";
}

TEST_F(Pacing, InkAfterAQuietFrameIsPaintedWithoutWaiting)
{
    advance(1s);
    press({100, 100});
    moveTo({160, 100});
    EXPECT_TRUE(inkAt({130, 100})) << "the first ink of a stroke is not delayed";
    advance(4ms);
    moveTo({220, 100});
    EXPECT_FALSE(inkAt({190, 100})) << "a sample in the same frame waits for the frame";
    advance(13ms);
    EXPECT_TRUE(inkAt({190, 100}));
    advance(50ms);
    moveTo({280, 100});
    EXPECT_TRUE(inkAt({250, 100})) << "after a pause the next ink is painted at once again";
    release({280, 100});
}

// The frame's paint is made by the pacer's timer itself, with no further pass of the event loop
// (which the fixture's flush stands for).
TEST_F(Pacing, AFramesPaintReachesTheWindowFromThePacersTimer)
{
    const auto shownNow = [this](QPointF p) {
        const auto* backing = static_cast<QImage*>(view->backingStore()->paintDevice());
        return qRed(backing->pixel(p.toPoint())) > 200;
    };
    advance(1s);
    press({100, 100});
    moveTo({160, 100});
    flush();
    advance(4ms);
    moveTo({220, 100});
    const qint64 before = counter.paints;
    clock.advance(13ms); // the timers alone: no events are handled
    EXPECT_EQ(counter.paints, before + 1);
    EXPECT_TRUE(shownNow({190, 100}));
    release({220, 100});
}

} // namespace
