#include "state/AnnotationFile.h"

#include "platform/Scheduler.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// A drawing of 1000-point strokes holding `points` points in total.
QList<DrawingElement> drawingOf(qint64 points, double shift = 0)
{
    QList<DrawingElement> drawing;
    for (qint64 done = 0; done < points; done += 1000) {
        ElementFields f;
        f.id = QUuid::createUuid();
        f.tool = DrawingTool::pen;
        f.color = QColor(0xF4, 0x64, 0x4D);
        f.thickness = 3;
        for (int i = 0; i < 1000; ++i)
            f.points.append(QPointF(shift + double(done % 1920) + i * 0.37, double(done / 1920) + i * 0.11));
        drawing.append(DrawingElement(std::move(f)));
    }
    return drawing;
}

// The main thread's share of one save: what a drag event pays with auto-save on. The worker
// writes in the background meanwhile; saves that find it busy only replace what is pending.
void BM_SaveAnnotations(benchmark::State& state)
{
    QTemporaryDir dir;
    MainLoopScheduler clock;
    AnnotationFile file(dir.path(), clock);
    // Two different drawings, as consecutive drag events give.
    const QList<DrawingElement> drawings[2] = {drawingOf(state.range(0)), drawingOf(state.range(0), 1)};
    int i = 0;
    for (auto _ : state) {
        file.save(drawings[i]);
        i ^= 1;
    }
    // Outside the timed loop: the last write finishes before the folder goes away.
    file.flush();
}
BENCHMARK(BM_SaveAnnotations)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The worker's share, for the record: encoding and the atomic replacement of the file.
void BM_WriteAnnotations(benchmark::State& state)
{
    QTemporaryDir dir;
    MainLoopScheduler clock;
    AnnotationFile file(dir.path(), clock);
    const QList<DrawingElement> drawing = drawingOf(state.range(0));
    for (auto _ : state) {
        file.save(drawing);
        file.flush();
    }
}
BENCHMARK(BM_WriteAnnotations)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LoadAnnotations(benchmark::State& state)
{
    QTemporaryDir dir;
    MainLoopScheduler clock;
    AnnotationFile file(dir.path(), clock);
    file.save(drawingOf(state.range(0)));
    file.flush();
    for (auto _ : state) {
        auto loaded = file.load();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadAnnotations)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
