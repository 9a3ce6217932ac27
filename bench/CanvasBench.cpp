#include "PaintCounter.h"
#include "WindowFrames.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "render/ActiveRenderer.h"
#include "render/DrawingCanvas.h"
#include "state/DrawingState.h"
#include "state/InteractionModeManager.h"
#include "ui/OverlayView.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr QSize kCanvas(3840, 2160);
constexpr int kPointsPerStroke = 100;
constexpr double kThickness = 3;

// A wavy stroke of 100 points somewhere on the canvas, about 300 points long.
QList<QPointF> strokePoints(std::mt19937& random)
{
    std::uniform_real_distribution<double> x(100, kCanvas.width() - 400), y(100, kCanvas.height() - 100);
    const QPointF origin(x(random), y(random));
    QList<QPointF> points;
    for (int i = 0; i < kPointsPerStroke; ++i)
        points.append(origin + QPointF(i * 3.0, 30 * std::sin(i * 0.15)));
    return points;
}

// A 4K canvas with `strokes` finished pen strokes, shown offscreen like a canvas window.
struct Scene {
    explicit Scene(int strokes)
    {
        std::mt19937 random(7);
        state.setStrokeThickness(kThickness);
        for (int s = 0; s < strokes; ++s) {
            const QList<QPointF> points = strokePoints(random);
            state.startDrawing(points.first());
            for (qsizetype i = 1; i < points.size(); ++i)
                state.continueDrawing(points.at(i));
            state.finishStroke();
        }
        view = std::make_unique<OverlayView>(state, modes, clock, renderer);
        view->resize(kCanvas);
        view->show();
        waitUntilExposed(view.get());
        flush(view.get());
        view->installEventFilter(&counter);
    }
    static void waitUntilExposed(QWidget* view) { WindowFrames::waitUntilShown(view); }
    static void flush(QWidget* view) { WindowFrames::flush(view); }
    // The next display frame: the view paints at most once a frame, so a frame's time passes
    // on the manual clock before what is pending is painted.
    void nextFrame()
    {
        clock.advance(std::chrono::milliseconds(17));
        flush(view.get());
    }

    InMemoryPreferences prefs;
    ManualScheduler clock;
    DrawingState state{prefs, clock};
    InteractionModeManager modes;
    ActiveRenderer renderer;
    PaintCounter counter;
    std::unique_ptr<OverlayView> view;
};

// One pointer event of a pen stroke: the state update and the repaint of what it changed.
void BM_FramePerPoint(benchmark::State& bench)
{
    Scene scene(int(bench.range(0)));
    std::mt19937 random(11);
    QList<QPointF> points = strokePoints(random);
    qsizetype next = 0;
    for (auto _ : bench) {
        if (next == 0) {
            scene.state.startDrawing(points.first());
            next = 1;
        }
        scene.state.continueDrawing(points.at(next++));
        scene.nextFrame();
        if (next == points.size()) {
            bench.PauseTiming();
            scene.state.finishStroke();
            scene.nextFrame();
            points = strokePoints(random);
            next = 0;
            bench.ResumeTiming();
        }
    }
    bench.counters["paints/iteration"] = double(scene.counter.paints) / double(bench.iterations());
}
BENCHMARK(BM_FramePerPoint)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A pen drag of `samples` pointer events 4 ms apart through the view, on the manual clock: how
// many times the view paints (at most one a frame at 60 Hz) and that the stroke keeps every sample.
void BM_DragRepaints(benchmark::State& bench)
{
    Scene scene(0);
    const int samples = int(bench.range(0));
    const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons held) {
        QMouseEvent event(type, p, scene.view->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.view.get(), &event);
    };
    qint64 paints = 0;
    qsizetype points = 0;
    for (auto _ : bench) {
        const qint64 before = scene.counter.paints;
        send(QEvent::MouseButtonPress, {400, 1000}, Qt::LeftButton);
        for (int i = 1; i <= samples; ++i) {
            send(QEvent::MouseMove, QPointF(400 + 3 * i, 1000 + 30 * std::sin(i * 0.05)), Qt::LeftButton);
            Scene::flush(scene.view.get());
            scene.clock.advance(std::chrono::milliseconds(4));
            Scene::flush(scene.view.get());
        }
        paints = scene.counter.paints - before;
        points = scene.state.elements().last()->points.size();
        bench.PauseTiming();
        send(QEvent::MouseButtonRelease, QPointF(400 + 3 * samples, 1000), Qt::NoButton);
        scene.state.clearAll();
        scene.clock.advance(std::chrono::milliseconds(100));
        Scene::flush(scene.view.get());
        bench.ResumeTiming();
    }
    bench.counters["paints/drag"] = double(paints);
    bench.counters["frames/drag"] = std::ceil(samples * 4 * 60 / 1000.0);
    bench.counters["points/stroke"] = double(points);
}
BENCHMARK(BM_DragRepaints)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: one antialiased round-capped segment of the same width on an image of the same size.
void BM_RawSegment(benchmark::State& bench)
{
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::mt19937 random(3);
    const QList<QPointF> points = strokePoints(random);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(244, 100, 77), kThickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    qsizetype i = 1;
    for (auto _ : bench) {
        QPainterPath segment(points.at(i - 1));
        segment.lineTo(points.at(i));
        painter.drawPath(segment);
        i = i + 1 == points.size() ? 1 : i + 1;
    }
}
BENCHMARK(BM_RawSegment)->Unit(benchmark::kMicrosecond);

// What a move of one stroke costs (an undo or an erase of one is alike): the layer repainted
// where the stroke was and is, and that area of the window.
void BM_FullRepaint(benchmark::State& bench)
{
    Scene scene(int(bench.range(0)));
    scene.state.setSelectedElementIDs({scene.state.elements().first()->id});
    scene.state.beginMoveGesture();
    double step = 1;
    for (auto _ : bench) {
        scene.state.moveSelected({step, 0});
        scene.nextFrame();
        step = -step;
    }
    scene.state.endMoveGesture();
}
BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// What a change to most of the drawing costs: a clear, or its undo bringing every stroke back,
// rebuilds the whole layer and repaints the whole window.
void BM_LayerRebuild(benchmark::State& bench)
{
    Scene scene(int(bench.range(0)));
    for (auto _ : bench) {
        scene.state.clearAll();
        scene.state.undo();
        scene.nextFrame();
    }
    bench.counters["strokes"] = double(scene.state.elements().size());
}
BENCHMARK(BM_LayerRebuild)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Hiding the canvas and showing it again over the drawing: the whole window repainted from the
// layer, which outlives the hide.
void BM_ShowCanvas(benchmark::State& bench)
{
    Scene scene(int(bench.range(0)));
    for (auto _ : bench) {
        scene.view->hide();
        scene.view->show();
        Scene::waitUntilExposed(scene.view.get());
        scene.nextFrame();
    }
    bench.counters["paints/iteration"] = double(scene.counter.paints) / double(bench.iterations());
}
BENCHMARK(BM_ShowCanvas)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
