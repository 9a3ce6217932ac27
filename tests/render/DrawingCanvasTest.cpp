/*
 * Checks that DrawingCanvas's cached, layered paint gives the same pixels as paintUncached after
 * every kind of change to the drawing state: appends, live strokes, undo, moves, clears, loads,
 * pixel-ratio changes and fading lasers. The fixture builds a canvas over the inherited state and
 * a FramePacer driven by the inherited clock, and records every area the canvas emits through
 * updateRequested. cached() and uncached() paint into fresh transparent images, while
 * applyRequests replays only the recorded areas into one kept image, as a window repainting
 * damaged regions would. Tests advance the clock to age and remove lasers, and read cachedCount,
 * isRebuildDue and isAnimating to see what the layer holds.
 */
#include "render/DrawingCanvas.h"
#include "render/AlphaDifference.h"
#include "render/FramePacer.h"
#include "render/ScatteredDrawing.h"
#include "state/DrawingStateFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Logical size of every canvas and image here; at pixel ratio 2 the images are 800 by 600 device
// pixels.
constexpr QSize kSize(400, 300);

class DrawingCanvasTest : public DrawingStateTest {
protected:
    DrawingCanvasTest()
    {
        // The pacer member is already built when this body runs, so the canvas can be given it
        // here.
        canvas = std::make_unique<DrawingCanvas>(*state, pacer);
        // Ratio 1 until a test calls setGeometry again; the tests that paint at 2.0 switch it
        // themselves.
        canvas->setGeometry(kSize, 1.0);
        // Records every area the canvas asks to repaint; a null rectangle stands for the whole
        // canvas, as applyRequests and the load test read it.
        QObject::connect(
            canvas.get(), &DrawingCanvas::updateRequested, [this](const QRectF& area) { requests.append(area); });
    }

    // Device-pixel size is kSize times dpr, and setting the ratio lets a painter on it work in
    // logical kSize coordinates at any ratio.
    QImage blank(double dpr = 1.0) const
    {
        QImage image(kSize * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        return image;
    }
    QImage cached(double dpr = 1.0) const
    {
        QImage image = blank(dpr);
        QPainter painter(&image);
        // Goes through the canvas's cached layer for the whole logical area.
        canvas->paint(painter, QRectF(QPointF(0, 0), kSize));
        return image;
    }
    QImage uncached(double dpr = 1.0) const
    {
        QImage image = blank(dpr);
        QPainter painter(&image);
        // The reference picture: every element painted directly, so any difference from cached()
        // is a fault of the layer.
        canvas->paintUncached(painter);
        return image;
    }
    // One of every look, a laser in the middle and one stroke still being drawn.
    void drawEveryTool()
    {
        // One colour for every element, so a difference between layered and direct paint cannot
        // hide behind colour.
        state->setSelectedColor(QColor(30, 144, 255));
        draw(DrawingTool::pen, {{20, 20}, {60, 40}, {100, 20}});
        draw(DrawingTool::highlighter, {{20, 50}, {120, 55}});
        draw(DrawingTool::marker, {{20, 80}, {90, 95}, {140, 80}});
        draw(DrawingTool::blurBrush, {{160, 30}, {220, 60}});
        draw(DrawingTool::dotPen, {{20, 120}, {180, 130}});
        // Fill is on only for the rectangle and ellipse, then turned off so the later shapes are
        // outlines.
        state->setIsFilled(true);
        draw(DrawingTool::rectangle, {{200, 100}, {260, 150}});
        draw(DrawingTool::ellipse, {{270, 100}, {330, 150}});
        state->setIsFilled(false);
        draw(DrawingTool::triangle, {{200, 160}, {260, 210}});
        // Placed between earlier and later elements, so the elements after it lie above a fading
        // laser.
        draw(DrawingTool::laserPointer, {{40, 160}, {150, 200}});
        draw(DrawingTool::diamond, {{270, 160}, {330, 210}});
        draw(DrawingTool::arrow, {{20, 230}, {180, 260}});
        draw(DrawingTool::line, {{200, 230}, {380, 280}});
        state->addTextElement({300, 20}, QStringLiteral("Note"));
        state->selectTool(DrawingTool::pen);
        // Left unfinished: this pen stroke stays the live preview until a test calls finishStroke.
        state->startDrawing({340, 60});
        state->continueDrawing({360, 90});
        state->continueDrawing({390, 70});
    }

    // Paints each requested area into `screen`, only inside it, as a window would.
    void applyRequests(QImage& screen)
    {
        QPainter painter(&screen);
        for (const QRectF& area : std::as_const(requests)) {
            // A null area is a request for the whole canvas; otherwise it is rounded out to whole
            // pixels.
            const QRect r = area.isNull() ? QRect(QPoint(0, 0), kSize) : area.toAlignedRect();
            // The clip keeps every pixel outside the area as it was, so an area too small leaves
            // stale pixels that the later comparison with uncached() catches.
            painter.setClipRect(r);
            // Source composition wipes the old pixels to transparent, so ink that was removed
            // vanishes instead of lying under the new paint.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(r, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            canvas->paint(painter, r);
        }
        // Cleared so the next call replays only the requests made after this one.
        requests.clear();
    }

    // Frames tick when the fixture's clock advances, not in real time.
    FramePacer pacer{clock};
    std::unique_ptr<DrawingCanvas> canvas;
    QList<QRectF> requests;
};

TEST_F(DrawingCanvasTest, LayeredPaintMatchesAFullRedrawThroughEveryKindOfChange)
{
    drawEveryTool();
    EXPECT_EQ(cached(), uncached()) << "appends and a live stroke";
    state->finishStroke();
    EXPECT_EQ(cached(), uncached()) << "the live stroke finished";
    state->undo();
    EXPECT_EQ(cached(), uncached()) << "undo";
    state->setSelectedElementIDs({state->elements().first()->id});
    state->moveSelected({15, 10});
    EXPECT_EQ(cached(), uncached()) << "move";
    // 3600 ms is past the 3.5 s after which a laser element leaves the drawing, as the laser tests
    // below show.
    clock.advance(3600ms);
    EXPECT_EQ(cached(), uncached()) << "the laser removed";
    state->clearAll();
    EXPECT_EQ(cached(), uncached()) << "clear";
}

// A saved drawing of hundreds of elements is painted at the first paint after it came, so the
// window that shows it maps first; a small one at once. Either way it looks as a full redraw.
TEST_F(DrawingCanvasTest, ALargeLoadedDrawingIsPaintedAtTheNextPaint)
{
    struct Case {
        int elements;
        bool due;
    };
    // 12 elements go into the layer at once; 600 leave the rebuild due, so nothing is cached until
    // the next paint.
    for (const Case c : {Case{12, false}, Case{600, true}}) {
        state->clearAll();
        cached(); // the clear is painted
        store.toLoad = scatteredDrawing(c.elements);
        // Drops the requests the clear and its paint made, so only the load's request is counted.
        requests.clear();
        state->loadAnnotations();
        ASSERT_EQ(state->elements().size(), c.elements);
        EXPECT_EQ(canvas->isRebuildDue(), c.due) << c.elements;
        EXPECT_EQ(canvas->cachedCount(), c.due ? 0 : c.elements) << c.elements;
        // Either way the load asks once, for the whole canvas.
        ASSERT_EQ(requests.size(), 1);
        EXPECT_TRUE(requests.first().isNull()) << "the whole canvas is asked for";
        // The paint inside cached() builds any due layer, after which every loaded element is in
        // it.
        EXPECT_EQ(cached(), uncached()) << c.elements;
        EXPECT_FALSE(canvas->isRebuildDue());
        EXPECT_EQ(canvas->cachedCount(), c.elements);
    }

    // A change that comes before the paint finds the layer built first.
    state->clearAll();
    cached();
    store.toLoad = scatteredDrawing(600); // not the drawing the clear keeps for its undo
    state->loadAnnotations();
    ASSERT_TRUE(canvas->isRebuildDue());
    // Appending the stroke builds the due layer first, so it holds the 600 loaded elements plus
    // the stroke: 601.
    draw(DrawingTool::pen, {{10, 10}, {200, 150}});
    EXPECT_FALSE(canvas->isRebuildDue());
    EXPECT_EQ(canvas->cachedCount(), 601);
    EXPECT_EQ(cached(), uncached()) << "a stroke over the loaded drawing";
    // The first undo removes the stroke, the second the load, back to the cleared canvas.
    state->undo();
    state->undo();
    EXPECT_EQ(cached(), uncached()) << "undo back to before the load";
}

// A canvas not shown yet paints a saved drawing ahead; at its first show it takes that layer when
// the drawing and its geometry are still the ones painted, and whatever it takes, it shows the
// drawing as it is.
TEST_F(DrawingCanvasTest, ACanvasTakesTheLayerPaintedAheadOnlyForTheDrawingItShows)
{
    struct Case {
        const char* name;
        std::function<void(const QList<DrawingElement>& saved)> beforeShow;
        double dpr;
        bool taken;
    };
    // Only the untouched drawing and a stroke appended over it let the canvas take the layer;
    // another ratio, changed file contents or a moved element make it paint the drawing anew.
    const std::vector<Case> cases{
        {"the saved drawing as read", [&](const auto& saved) { store.toLoad = saved; }, 1.0, true},
        {"a stroke drawn over it",
            [&](const auto& saved) {
                store.toLoad = saved;
                state->loadAnnotations();
                store.toLoad.reset(); // read once
                draw(DrawingTool::pen, {{10, 10}, {200, 150}});
            },
            1.0, true},
        {"shown on a display of another pixel ratio", [&](const auto& saved) { store.toLoad = saved; }, 2.0, false},
        {"the file changed on disk",
            [&](const auto& saved) { store.toLoad = saved.mid(0, 400) + scatteredDrawing(300); }, 1.0, false},
        {"an element moved first",
            [&](const auto& saved) {
                store.toLoad = saved;
                state->loadAnnotations();
                store.toLoad.reset();
                state->setSelectedElementIDs({saved.first()->id});
                state->moveSelected({30, 40});
            },
            1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->clearAll();
        // A new 600-element drawing per case, painted ahead at kSize and ratio 1 by a canvas that
        // has no geometry yet.
        const QList<DrawingElement> saved = scatteredDrawing(600);
        DrawingCanvas fresh(*state, pacer);
        fresh.paintAhead(saved, kSize, 1.0);
        // Sets what loadAnnotations will read and, in some cases, changes the state before the
        // canvas is shown.
        c.beforeShow(saved);
        fresh.setGeometry(kSize, c.dpr); // shown
        state->loadAnnotations();
        QImage shown = blank(c.dpr);
        QPainter painter(&shown);
        fresh.paint(painter, QRectF(QPointF(0, 0), kSize));
        // At most one layer painted ahead exists, so the count is 1 when it was taken and 0 when
        // it was refused.
        EXPECT_EQ(fresh.layersTakenAhead(), c.taken ? 1 : 0);
        // Taken or not, the layer ends up holding every element the state has.
        EXPECT_EQ(fresh.cachedCount(), state->elements().size());
        QImage reference = blank(c.dpr);
        QPainter referencePainter(&reference);
        fresh.paintUncached(referencePainter);
        // At ratio 1 the pictures must match exactly; at 2.0 the check allows alpha differences of
        // at most 12 levels on under 1% of pixels.
        if (c.dpr == 1.0) {
            EXPECT_EQ(shown, reference);
        } else {
            const AlphaDifference difference(shown, reference);
            EXPECT_LE(difference.largest, 12);
            EXPECT_LT(difference.share, 0.01);
        }
    }
}

// A clear keeps the picture it removes for its undo: whatever happened in between, what comes
// back must be the drawing as it is.
TEST_F(DrawingCanvasTest, DrawingThatComesBackAfterAClearLooksAsItIs)
{
    drawEveryTool();
    state->finishStroke();
    // Removes the laser first, so every later step compares a drawing without one.
    clock.advance(3600ms);
    // The first element is the pen stroke drawn first in drawEveryTool.
    const QUuid pen = state->elements().first()->id;
    struct Step {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Step> steps{
        {"clear", [&] { state->clearAll(); }},
        {"its undo", [&] { state->undo(); }},
        {"redo of the clear", [&] { state->redo(); }},
        {"undo again", [&] { state->undo(); }},
        {"a stroke added after it",
            [&] {
                draw(DrawingTool::pen, {{50, 250}, {150, 280}});
            }},
        {"clear of that", [&] { state->clearAll(); }},
        {"a stroke on the cleared canvas",
            [&] {
                draw(DrawingTool::marker, {{300, 40}, {380, 90}});
            }},
        {"that stroke undone", [&] { state->undo(); }},
        {"the clear undone under it", [&] { state->undo(); }},
        {"a move of the first stroke",
            [&] {
                state->setSelectedElementIDs({pen});
                state->moveSelected({20, 30});
            }},
        {"cleared once more", [&] { state->clearAll(); }},
        {"the move undone while cleared",
            [&] {
                // The first undo restores the drawing the clear removed, the second undoes the
                // move.
                state->undo();
                state->undo();
            }},
        {"cleared on another display",
            [&] {
                state->clearAll();
                // The geometry moves to ratio 2 while the canvas shows nothing.
                canvas->setGeometry(kSize, 2.0);
            }},
        {"undone there", [&] { state->undo(); }},
    };
    double dpr = 1.0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.make();
        // From this step on both pictures are painted at ratio 2, matching the new geometry.
        if (std::string_view(step.name) == "cleared on another display")
            dpr = 2.0;
        // ASSERT ends the run at the first step that differs, so later steps do not report faults
        // that follow from it.
        ASSERT_EQ(cached(dpr), uncached(dpr));
    }
    // After every step the layer holds exactly the state's elements.
    EXPECT_EQ(canvas->cachedCount(), state->elements().size());
}

TEST_F(DrawingCanvasTest, LayerFollowsTheDisplayPixelRatio)
{
    canvas->setGeometry(kSize, 2.0);
    drawEveryTool();
    const QImage sharp = cached(2.0);
    EXPECT_EQ(sharp, uncached(2.0));
    // At ratio 2 the image has twice the pixels each way: 800 by 600.
    EXPECT_EQ(sharp.size(), kSize * 2);
    // The stroke being drawn follows the canvas to another display.
    canvas->setGeometry(kSize, 1.0);
    // The live stroke started at ratio 2 is continued after the move to ratio 1 and must still
    // match.
    state->continueDrawing({395, 110});
    EXPECT_EQ(cached(), uncached());
}

TEST_F(DrawingCanvasTest, RepaintingOnlyTheRequestedAreasGivesTheFullPicture)
{
    drawEveryTool();
    state->finishStroke();
    // The kept image starts as a full paint; from then on it changes only through applyRequests.
    QImage screen = cached();
    // Each change is painted into the same image, only inside the area it asked for.
    auto apply = [&] { applyRequests(screen); };
    struct Stroke {
        DrawingTool tool;
        double thickness;
    };
    // Each tool draws the same 12-point wave, so freehand strokes, a filled shape, an arrow and a
    // laser all go through applyRequests.
    for (const Stroke s : {Stroke{DrawingTool::pen, 3}, Stroke{DrawingTool::highlighter, 12},
             Stroke{DrawingTool::marker, 6}, Stroke{DrawingTool::dotPen, 4}, Stroke{DrawingTool::blurBrush, 5},
             Stroke{DrawingTool::rectangle, 2}, Stroke{DrawingTool::arrow, 4}, Stroke{DrawingTool::laserPointer, 3}}) {
        state->selectTool(s.tool);
        state->setStrokeThickness(s.thickness);
        state->startDrawing({50, 150});
        for (int i = 1; i <= 12; ++i) {
            // Points step 23 to the right along a sine wave of amplitude 60: x runs from 73 to
            // 326.
            state->continueDrawing({50.0 + i * 23, 150 + 60 * std::sin(i * 0.7)});
            // A shape's outline and a laser's fade change as a whole; a stroke only near its end.
            const bool shape = s.tool == DrawingTool::rectangle || s.tool == DrawingTool::arrow
                || s.tool == DrawingTool::laserPointer;
            for (const QRectF& area : std::as_const(requests)) {
                // From the second point on, each area a freehand stroke asks for must stay under
                // 60 by 150 points, that is 9000 square points.
                if (!shape && i > 1) {
                    EXPECT_LT(area.width() * area.height(), 60.0 * 150.0)
                        << rawValue(s.tool).toStdString() << " point " << i;
                }
            }
            apply();
            // The replayed requests must give exactly the full picture after every point.
            ASSERT_EQ(screen, uncached()) << rawValue(s.tool).toStdString() << " point " << i;
        }
        // Finishing moves the stroke into the layer; that change must be repainted exactly too.
        state->finishStroke();
        apply();
        ASSERT_EQ(screen, uncached()) << rawValue(s.tool).toStdString() << " finished";
    }
}

TEST_F(DrawingCanvasTest, UndoEraseMoveAndExpiringLasersRepaintOnlyWhereElementsChanged)
{
    drawEveryTool();
    state->finishStroke();
    // Lasers from drawEveryTool are gone, so the changes below are the only ones asking for
    // repaints.
    clock.advance(3600ms);
    QImage screen = cached();
    // Drops any requests made before the first change.
    requests.clear();
    const QUuid pen = state->elements().first()->id;
    struct Change {
        const char* name;
        std::function<void()> make;
        bool small; // touches one element's area, not the canvas
    };
    const std::vector<Change> changes{
        {"move",
            [&] {
                state->setSelectedElementIDs({pen});
                state->moveSelected({12, 9});
            },
            true},
        {"undo", [&] { state->undo(); }, true},
        {"redo", [&] { state->redo(); }, true},
        {"erase",
            [&] {
                state->beginEraseStroke();
                state->eraseAt({60, 40});
                state->endEraseStroke();
            },
            true},
        {"undo of the erase", [&] { state->undo(); }, true},
        {"a move while a laser fades",
            [&] {
                draw(DrawingTool::laserPointer, {{300, 250}, {380, 280}});
                // The laser's own requests are replayed before the move, so the move is checked on
                // a screen that already shows the laser.
                applyRequests(screen);
                state->setSelectedElementIDs({pen});
                state->moveSelected({-5, 4});
            },
            true},
        {"the laser gone", [&] { clock.advance(3600ms); }, true},
        {"clear", [&] { state->clearAll(); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        // Every change must ask for at least one repaint.
        ASSERT_FALSE(requests.isEmpty());
        if (change.small) {
            for (const QRectF& area : std::as_const(requests)) {
                EXPECT_FALSE(area.isNull());
                // Under a quarter of the canvas: 400 × 300 / 4 = 30000 square points per area.
                EXPECT_LT(area.width() * area.height(), kSize.width() * kSize.height() / 4.0);
            }
        }
        applyRequests(screen);
        ASSERT_EQ(screen, uncached());
        // The layer itself must also agree with a direct paint, not only the screen built from
        // requests.
        ASSERT_EQ(cached(), uncached());
    }
}

TEST_F(DrawingCanvasTest, StrokeBeingDrawnLooksAsItWillWhenFinished)
{
    struct Stroke {
        DrawingTool tool;
        double thickness;
    };
    for (const Stroke s :
        {Stroke{DrawingTool::pen, 3}, Stroke{DrawingTool::pen, 1}, Stroke{DrawingTool::highlighter, 16}}) {
        SCOPED_TRACE(rawValue(s.tool).toStdString() + " " + std::to_string(s.thickness));
        state->clearAll();
        state->selectTool(s.tool);
        state->setStrokeThickness(s.thickness);
        state->startDrawing({40, 150});
        // 60 points 5 apart along a sine wave of amplitude 80: x runs from 45 to 340.
        for (int i = 1; i <= 60; ++i)
            state->continueDrawing({40.0 + i * 5, 150 + 80 * std::sin(i * 0.15)});
        // The stroke still being drawn, painted as the live preview.
        const QImage drawing = cached();
        state->finishStroke();
        const QImage finished = cached();
        const AlphaDifference d(drawing, finished);
        // The preview may differ from the finished stroke by at most 56 alpha levels and on under
        // 5% of pixels.
        EXPECT_LE(d.largest, 56);
        EXPECT_LT(d.share, 0.05);
        // Translucent ink keeps one tint where the curve's pieces meet.
        const QPoint onTheCurve(240, 150 + int(80 * std::sin(40 * 0.15)));
        EXPECT_NEAR(drawing.pixelColor(onTheCurve).alpha(), finished.pixelColor(onTheCurve).alpha(), 1);
    }
}

TEST_F(DrawingCanvasTest, FinishedElementsGoIntoTheLayerAndLasersStayLive)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 20}});
    draw(DrawingTool::pen, {{30, 10}, {40, 20}});
    // Each finished pen stroke goes into the layer.
    EXPECT_EQ(canvas->cachedCount(), 2);
    state->startDrawing({50, 50});
    state->continueDrawing({60, 60});
    EXPECT_EQ(canvas->cachedCount(), 2) << "the live preview is drawn on top, not cached";
    state->finishStroke();
    EXPECT_EQ(canvas->cachedCount(), 3);
    draw(DrawingTool::laserPointer, {{10, 100}, {100, 100}});
    draw(DrawingTool::pen, {{10, 120}, {100, 120}});
    EXPECT_EQ(canvas->cachedCount(), 3) << "the laser fades, and what lies above it must stay above it";
    // At 3.5 s the laser is removed; the pen stroke drawn after it then joins the layer, giving 4.
    clock.advance(3500ms);
    EXPECT_EQ(state->elements().size(), 4);
    EXPECT_EQ(canvas->cachedCount(), 4);
}

TEST_F(DrawingCanvasTest, LaserFramesRunOnlyWhileALaserFades)
{
    draw(DrawingTool::pen, {{10, 10}, {20, 20}});
    EXPECT_FALSE(canvas->isAnimating());
    // With no laser nothing waits on the clock.
    EXPECT_EQ(clock.pendingCount(), 0) << "an idle canvas schedules nothing";

    draw(DrawingTool::laserPointer, {{10, 100}, {100, 100}});
    // A laser makes the canvas animate at once.
    EXPECT_TRUE(canvas->isAnimating());
    requests.clear();
    clock.advance(1000ms);
    // One frame per tick of the pacer, each repainting only the laser.
    EXPECT_NEAR(requests.size(), 1000 / pacer.animationInterval().count(), 2);
    for (const QRectF& area : std::as_const(requests))
        EXPECT_TRUE(QRectF(-20, 60, 150, 80).contains(area));
    // At 3.1 s the laser's alpha has reached 0, so frames stop while the element is still present.
    clock.advance(2100ms);
    EXPECT_FALSE(canvas->isAnimating()) << "faded out: no more frames, though the element lingers until 3.5 s";
    EXPECT_EQ(state->elements().size(), 2);
    requests.clear();
    // At 4.1 s, past the 3.5 s limit, the laser is removed.
    clock.advance(1000ms);
    EXPECT_EQ(state->elements().size(), 1);
    // The removal asks for one repaint and no frame follows it.
    EXPECT_EQ(requests.size(), 1) << "only the removal itself";
    EXPECT_FALSE(canvas->isAnimating());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(DrawingCanvasTest, StillCanvasNeverAnimates)
{
    // Built with false as its third argument; it must not animate even when a laser is drawn.
    DrawingCanvas still(*state, pacer, false);
    draw(DrawingTool::laserPointer, {{10, 100}, {100, 100}});
    EXPECT_FALSE(still.isAnimating());
}

TEST_F(DrawingCanvasTest, LaserIsPaintedAtTheClocksAge)
{
    state->setSelectedColor(Qt::red);
    state->selectTool(DrawingTool::laserPointer);
    state->setStrokeThickness(4);
    // Uses the laser tool, colour and thickness selected above.
    draw({{100, 150}, {300, 150}});
    clock.advance(1500ms);
    // Between 2t and 4t from the line only the outer glow lies, at alpha 0.5 x 0.2.
    EXPECT_NEAR(cached().pixelColor(200, 162).alphaF(), 0.1, 0.01);
    clock.advance(1500ms);
    // At 3 s the laser has faded to nothing, even on its line.
    EXPECT_EQ(cached().pixelColor(200, 150).alpha(), 0);
}

} // namespace
