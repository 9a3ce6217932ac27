#include "ManualAnimationClock.h"
#include "WindowFrames.h"
#include "platform/InMemoryPreferences.h"
#include "ui/onboarding/OnboardingView.h"

#include <QCoreApplication>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

// Adds up the area of every paint event under the tutorial window, itself included.
class PaintedArea final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
    qint64 pixels = 0;
};

// One frame of a tutorial page's own motion, its way in over: the frame's repaint into the
// window's backing store.
void BM_OnboardingFrame(benchmark::State& bench)
{
    ManualAnimationClock clock;
    InMemoryPreferences preferences;
    {
        OnboardingView view(preferences, clock.scheduler, [] {});
        view.show();
        WindowFrames::waitUntilShown(&view);
        for (int page = 0; page < bench.range(0); ++page)
            view.next();
        clock.advance(1500ms);
        WindowFrames::flush(&view);
        PaintedArea area;
        view.installEventFilter(&area);
        for (QWidget* child : view.findChildren<QWidget*>())
            child->installEventFilter(&area);
        for (auto _ : bench) {
            clock.advance(ManualAnimationClock::kFrame * 2);
            WindowFrames::flush(&view);
        }
        bench.counters["pixels/frame"] = double(area.pixels) / double(bench.iterations());
    }
}
BENCHMARK(BM_OnboardingFrame)->DenseRange(0, 3)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace
