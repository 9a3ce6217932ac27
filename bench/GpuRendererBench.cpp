/*
 * Benchmarks the GPU drawing path: the CPU-side smoothing and ribbon building of one long stroke,
 * whole frames rendered over many pen strokes and read back, and frames where one stroke grows by
 * a point each time over a fixed set of finished strokes. Both frame benchmarks build a renderer
 * from shaders beside the binary and end early, marked skipped, when none can be made. They render
 * with one time value taken once, so every frame draws the same scene.
 */
#include "platform/ManualScheduler.h"
#include "render/GpuGeometry.h"
#include "render/GpuRenderer.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Points advance 0.1 in x and swing 30 in y, so 10,000 points span about 1,000 units; for example,
// i = 10 gives origin + (1.0, about 29.9).
QList<QPointF> wavyPoints(int count, QPointF origin = {100, 400})
{
    QList<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(origin + QPointF(i * 0.1, 30 * std::sin(i * 0.15)));
    return points;
}

// Smoothing and ribbon building of one long stroke: what every element costs the CPU per frame.
void BM_GpuCreateSmoothPath(benchmark::State& state)
{
    const QList<QPointF> points = wavyPoints(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GpuGeometry::createSmoothPath(points));
    // Counting one item per input point makes the report a rate of points per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GpuCreateSmoothPath)->Arg(10'000)->Unit(benchmark::kMicrosecond);

std::unique_ptr<GpuRenderer> makeRenderer(benchmark::State& state)
{
    GpuRendererFailure failure;
    // The shader folder is looked up one level above the executable's directory; a binary in
    // build/bench reads build/shaders.
    const QString shaders = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../shaders"));
    std::unique_ptr<GpuRenderer> renderer = GpuRenderer::create(&failure, shaders);
    // On failure the state is only marked skipped and null is returned; each caller must return
    // before its timing loop.
    if (!renderer)
        state.SkipWithError(failure.consoleText().toUtf8().constData());
    return renderer;
}

QList<DrawingElement> penStrokes(qsizetype count)
{
    QList<DrawingElement> elements;
    for (int i = 0; i < count; ++i) {
        ElementFields e;
        e.tool = DrawingTool::pen;
        e.color = QColor(255, 59, 48);
        // The multipliers spread origins over x 50 to 1149 and y 50 to 749; for example, i = 30
        // gives (60, 240).
        e.points = wavyPoints(100, QPointF(50 + (i * 37) % 1100, 50 + (i * 53) % 700));
        elements.append(DrawingElement(e));
    }
    return elements;
}

// One whole 1280x800 frame over `range` 100-point pen strokes drawn afresh, read back; needs
// an OpenGL 3.3 context (run with DISPLAY set, on llvmpipe under Xvfb).
void BM_GpuFrame(benchmark::State& state)
{
    const auto renderer = makeRenderer(state);
    if (!renderer)
        return;
    const QList<DrawingElement> elements = penStrokes(state.range(0));
    const QSize size(1280, 800);
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    // One time value for all frames, so no frame differs from the last because a clock moved.
    const QDateTime now = ManualScheduler().now();
    for (auto _ : state) {
        renderer->render(elements, size, 1.0, now);
        renderer->readPixels(image.rect(), image);
    }
}
BENCHMARK(BM_GpuFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A frame while a stroke is being drawn over `range` finished strokes, which stay in the layer.
void BM_GpuFrameWhileDrawing(benchmark::State& state)
{
    const auto renderer = makeRenderer(state);
    if (!renderer)
        return;
    // One stroke beyond the finished ones: the last element is the stroke being drawn.
    QList<DrawingElement> elements = penStrokes(state.range(0) + 1);
    const QSize size(1280, 800);
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    const QDateTime now = ManualScheduler().now();
    const qsizetype finished = state.range(0);
    // An untimed first render with the same finished count, so timed frames start from a renderer
    // that has already drawn the finished strokes once.
    renderer->render(elements, size, 1.0, now, finished);
    int step = 0;
    for (auto _ : state) {
        // Each frame grows the live stroke by one point. x cycles through 600 to 799, and y steps
        // every 200 frames; for example, step 205 gives (605, 401).
        elements.last().edit().points.append(QPointF(600 + step % 200, 400 + (step / 200) % 200));
        ++step;
        renderer->render(elements, size, 1.0, now, finished);
        renderer->readPixels(image.rect(), image);
    }
}
BENCHMARK(BM_GpuFrameWhileDrawing)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
