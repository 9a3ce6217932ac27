#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "state/AnnotationStore.h"
#include "state/DrawingState.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kPointsPerStroke = 100;

// Hands a prepared drawing to the state in one step, as the annotation file does at start-up.
class PreparedStore final : public AnnotationStore {
public:
    void save(const QList<DrawingElement>&) override { }
    std::optional<QList<DrawingElement>> load() override { return std::exchange(drawing, {}); }
    std::optional<QList<DrawingElement>> drawing;
};

QList<DrawingElement> makeDrawing(int strokes, int pointsPerStroke = kPointsPerStroke)
{
    QList<DrawingElement> drawing;
    drawing.reserve(strokes);
    for (int s = 0; s < strokes; ++s) {
        ElementFields fields;
        fields.id = QUuid::createUuid();
        fields.color = Qt::red;
        // Strokes lie in rows well away from the area the probes below use.
        const double y = 1000.0 + 10.0 * (s % 500);
        const double x = 10.0 * (s / 500);
        fields.points.reserve(pointsPerStroke);
        for (int p = 0; p < pointsPerStroke; ++p)
            fields.points.append({x + 0.05 * p, y + (p % 2)});
        drawing.append(DrawingElement(std::move(fields)));
    }
    return drawing;
}

// A drawing state on in-memory preferences and a manual clock, holding a prepared drawing.
struct Bench {
    explicit Bench(int strokes)
    {
        prefs.setBool(QStringLiteral("autoSaveAnnotations"), true);
        state = std::make_unique<DrawingState>(prefs, clock);
        state->setAnnotationStore(&store);
        store.drawing = makeDrawing(strokes);
        state->loadAnnotations();
    }
    InMemoryPreferences prefs;
    ManualScheduler clock;
    PreparedStore store;
    std::unique_ptr<DrawingState> state;
};

// Time per continueDrawing during a 1000-point pen stroke, over drawings of growing size. Only
// the continueDrawing calls are timed, including the one copy of the element list that the
// stroke's first preview makes (the list was shared with the snapshot its start pushed). The
// stroke is undone outside the timing so every round starts from the same drawing.
void BM_ContinueDrawing(benchmark::State& st)
{
    Bench b(int(st.range(0)));
    constexpr int kStrokePoints = 1000;
    for (auto _ : st) {
        st.PauseTiming();
        b.state->startDrawing({0, 0});
        st.ResumeTiming();
        for (int i = 1; i < kStrokePoints; ++i)
            b.state->continueDrawing({double(i % 300), double(i / 300)});
        st.PauseTiming();
        b.state->finishStroke();
        b.state->undo();
        st.ResumeTiming();
    }
    st.counters["per_point"] = benchmark::Counter(
        double(st.iterations()) * (kStrokePoints - 1), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContinueDrawing)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The press of a stroke: it takes the drawing's own copy of the element list (one pointer per
// element), for the record.
void BM_StartDrawing(benchmark::State& st)
{
    Bench b(int(st.range(0)));
    for (auto _ : st) {
        b.state->startDrawing({0, 0});
        st.PauseTiming();
        b.state->continueDrawing({1, 1});
        b.state->finishStroke();
        b.state->undo();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_StartDrawing)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Time of one continueDrawing once the stroke already holds range(0) points.
void BM_ContinueDrawingStrokeLength(benchmark::State& st)
{
    Bench b(0);
    const int existing = int(st.range(0));
    constexpr int kMeasured = 1000;
    for (auto _ : st) {
        st.PauseTiming();
        b.state->startDrawing({0, 0});
        for (int i = 1; i < existing; ++i)
            b.state->continueDrawing({double(i % 300), double(i / 300)});
        st.ResumeTiming();
        for (int i = 0; i < kMeasured; ++i)
            b.state->continueDrawing({double(i % 300), 50.0});
        st.PauseTiming();
        b.state->finishStroke();
        b.state->undo();
        st.ResumeTiming();
    }
    st.counters["per_point"] = benchmark::Counter(
        double(st.iterations()) * kMeasured, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContinueDrawingStrokeLength)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Bytes of heap in use, from the allocator itself: small blocks plus mmapped large ones.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Memory of 50 undo snapshots over a drawing of 10,000 strokes of 100 points. Measured with the
// allocator's own count (mallinfo2), not estimated: drawing_bytes is the heap the drawing takes
// once built; snapshot_bytes is the heap the state holds beyond its current drawing after 50
// strokes each pushed a snapshot, found by keeping a copy of the drawing (which shares every
// element) and destroying the state with all its snapshots.
void BM_UndoSnapshots(benchmark::State& st)
{
    for (auto _ : st) {
        InMemoryPreferences prefs;
        ManualScheduler clock;
        PreparedStore store;
        prefs.setBool(QStringLiteral("autoSaveAnnotations"), true);
        auto state = std::make_unique<DrawingState>(prefs, clock);
        state->setAnnotationStore(&store);

        const double beforeDrawing = heapInUse();
        store.drawing = makeDrawing(10000);
        const double drawingBytes = heapInUse() - beforeDrawing;
        state->loadAnnotations();

        for (int s = 0; s < DrawingState::kUndoLimit; ++s) {
            state->startDrawing({0, 0});
            for (int p = 1; p < kPointsPerStroke; ++p)
                state->continueDrawing({double(p), double(s)});
            state->finishStroke();
        }
        benchmark::DoNotOptimize(state->undoStack().size());

        const double withSnapshots = heapInUse();
        QList<DrawingElement> drawing = state->elements();
        state.reset();
        const double withoutSnapshots = heapInUse();
        benchmark::DoNotOptimize(drawing.size());

        st.counters["drawing_bytes"] = drawingBytes;
        st.counters["snapshot_bytes"] = withSnapshots - withoutSnapshots;
        st.counters["snapshots"] = DrawingState::kUndoLimit;
    }
}
BENCHMARK(BM_UndoSnapshots)->Iterations(1)->Unit(benchmark::kMillisecond);

// One eraser event over 10,000 strokes that it does not touch: the cost of the scan.
void BM_EraseAt(benchmark::State& st)
{
    Bench b(10000);
    for (auto _ : st)
        b.state->eraseAt({500, 500});
    if (b.state->elements().size() != 10000)
        st.SkipWithError("the probe erased something");
}
BENCHMARK(BM_EraseAt)->Unit(benchmark::kMicrosecond);

// A hit test over 10,000 strokes that misses them all, the worst case.
void BM_HitTest(benchmark::State& st)
{
    Bench b(10000);
    for (auto _ : st)
        benchmark::DoNotOptimize(b.state->hitTest({500, 500}, 12));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

} // namespace
