#include "WindowFrames.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "render/ActiveRenderer.h"
#include "state/DrawingState.h"
#include "state/InteractionModeManager.h"
#include "ui/OverlayView.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

// The first paint of a 1920 × 1080 canvas under the spotlight at a new size, as a step of the
// size bar asks for. Each round nudges the size, so no round finds the hole of the one before.
void BM_SpotlightPaint(benchmark::State& bench)
{
    InMemoryPreferences prefs;
    ManualScheduler clock;
    DrawingState state{prefs, clock};
    InteractionModeManager modes;
    ActiveRenderer renderer;
    OverlayView view(state, modes, clock, renderer);
    view.resize(1920, 1080);
    view.show();
    WindowFrames::waitUntilShown(&view);
    state.selectTool(DrawingTool::spotlight);
    QMouseEvent hover(QEvent::MouseMove, QPointF(960, 540), view.mapToGlobal(QPointF(960, 540)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &hover);
    const double size = double(bench.range(0));
    int round = 0;
    for (auto _ : bench) {
        state.setStrokeThickness(size + (++round % 2) * 0.01);
        view.update();
        WindowFrames::flush(&view);
    }
}
BENCHMARK(BM_SpotlightPaint)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace
