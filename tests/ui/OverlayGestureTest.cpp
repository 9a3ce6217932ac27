/*
 * Tests OverlayGesture on the fixture's drawing state by feeding it press, move and release
 * locations directly, with no view and no mouse events. Each test checks the route a press picks
 * and what that route does to the drawing state: strokes, erasing, text clicks, spotlight moves,
 * rubber bands, moves and handle resizes. The fixture records the three signals the gesture sends
 * toward the view, so a test can tell what was asked for. Its drag helper turns a list of points
 * into one press, one continue per later point and a release.
 */
#include "ui/OverlayGesture.h"
#include "state/DrawingStateFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Route = OverlayGesture::DragRoute;
using SelKind = OverlayGesture::SelAction::Kind;

// A gesture on the fixture's drawing state, fed locations as the view would, with what it asks
// of the view recorded.
class OverlayGestureTest : public DrawingStateTest {
protected:
    // The lambdas append to the lists declared below. As members, those lists already exist when
    // the body runs, and each test reads or clears them to see what the gesture emitted.
    OverlayGestureTest()
    {
        QObject::connect(&gesture, &OverlayGesture::spotlightMoved, [this](QPointF p) { spotlight.append(p); });
        QObject::connect(&gesture, &OverlayGesture::textClicked, [this](QPointF p) { textClicks.append(p); });
        QObject::connect(&gesture, &OverlayGesture::liftRequested, [this](QRectF band) { lifts.append(band); });
    }

    // The list must hold at least one point, since the first is read unchecked. With one point
    // there is no continue, and the release falls on the press point.
    void drag(std::initializer_list<QPointF> points)
    {
        auto it = points.begin();
        gesture.beginDrag(*it);
        QPointF last = *it;
        for (++it; it != points.end(); ++it)
            gesture.continueDrag(last = *it);
        gesture.releaseDrag(last);
    }
    // A 100 by 50 rectangle, selected with the select tool: its handles are shown.
    void selectRectangle()
    {
        // From (100,100) to (200,150): a 100 by 50 box whose bottom-right handle sits at
        // (200,150), the point several tests press on. The band over the whole 800 by 600 view
        // then selects it.
        draw(DrawingTool::rectangle, {{100, 100}, {200, 150}});
        state->selectTool(DrawingTool::select);
        state->selectElements({0, 0, 800, 600});
    }

    OverlayGesture gesture{*state};
    QList<QPointF> spotlight;
    QList<QPointF> textClicks;
    QList<QRectF> lifts;
};

TEST_F(OverlayGestureTest, ThePressPicksTheRouteAndKeepsItToTheRelease)
{
    struct Case {
        DrawingTool tool;
        Route route;
    };
    for (const Case c : {Case{DrawingTool::pen, Route::stroke}, Case{DrawingTool::rectangle, Route::stroke},
             Case{DrawingTool::laserPointer, Route::stroke}, Case{DrawingTool::eraser, Route::eraser},
             Case{DrawingTool::text, Route::text}, Case{DrawingTool::spotlight, Route::spotlight},
             Case{DrawingTool::select, Route::selection}, Case{DrawingTool::cutMove, Route::selection}}) {
        const std::string name = rawValue(c.tool).toStdString();
        // Each case starts empty, so a selection or element left by the case before cannot change
        // which route the press takes.
        state->clearAll();
        state->selectTool(c.tool);
        gesture.beginDrag({300, 300});
        EXPECT_EQ(gesture.dragRoute(), c.route) << name;
        // Each route opens only its own state. The stroke route sets drawing on both the gesture
        // and the state, the eraser route an eraser stroke and the selection route a selection
        // action; the text and spotlight routes open none of these.
        EXPECT_EQ(gesture.isDrawing(), c.route == Route::stroke) << name;
        EXPECT_EQ(state->isDrawing(), c.route == Route::stroke) << name;
        EXPECT_EQ(gesture.isEraserStrokeActive(), c.route == Route::eraser) << name;
        EXPECT_EQ(gesture.selAction().has_value(), c.route == Route::selection) << name;
        // The tool read at the press holds for the rest of the drag.
        state->selectTool(DrawingTool::marker);
        // The tool was switched to marker just before, yet the move still follows the route chosen
        // at the press.
        gesture.continueDrag({320, 320});
        EXPECT_EQ(gesture.dragRoute(), c.route) << name;
        gesture.releaseDrag({320, 320});
        // Once released, the gesture is no longer dragging and the state no longer drawing,
        // whatever the route was.
        EXPECT_FALSE(gesture.isDragging()) << name;
        EXPECT_FALSE(state->isDrawing()) << name;
    }
}

TEST_F(OverlayGestureTest, TheBadgeAndTheHandlesTakeThePressWhateverTheTool)
{
    selectRectangle();
    const QList<QPointF> points = state->elements().first()->points;
    // The press lands exactly on the rectangle's bottom-right handle, but with the second argument
    // true the route is the badge, so that flag outranks the handle.
    gesture.beginDrag({200, 150}, true);
    EXPECT_EQ(gesture.dragRoute(), Route::badge);
    gesture.continueDrag({400, 400});
    gesture.releaseDrag({400, 400});
    // Although dragged 200 points away, the rectangle keeps its points and stays the one selected
    // element.
    EXPECT_EQ(state->elements().first()->points, points) << "the badge does nothing with the drag";
    EXPECT_EQ(state->selectedElementIDs().size(), 1);

    for (const DrawingTool tool : {DrawingTool::select, DrawingTool::cutMove}) {
        state->selectTool(tool);
        // (205,155) is 5 points past the bottom-right corner, inside the handle's hit area, under
        // both selection tools.
        gesture.beginDrag({205, 155});
        EXPECT_EQ(gesture.dragRoute(), Route::handle) << rawValue(tool).toStdString();
        EXPECT_TRUE(gesture.isDraggingHandle());
        // The drag ends without a release, so the next tool's press starts from a gesture that is
        // not dragging.
        gesture.finishDrag(false);
    }
}

// Leaving draw mode, hiding or an undo mid-drag ends the drag: nothing it began stays open.
TEST_F(OverlayGestureTest, AnEndWithoutReleaseClosesWhatThePressBegan)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QPointF press;
    };
    // (150,125) is the middle of the selected rectangle, so that press moves it; (200,150) is its
    // bottom-right corner, so that press takes the handle.
    const Case cases[] = {
        {"stroke", [this] { state->selectTool(DrawingTool::pen); }, {300, 300}},
        {"eraser", [this] { state->selectTool(DrawingTool::eraser); }, {300, 300}},
        {"text", [this] { state->selectTool(DrawingTool::text); }, {300, 300}},
        {"rubber band", [this] { state->selectTool(DrawingTool::select); }, {300, 300}},
        {"move", [this] { selectRectangle(); }, {150, 125}},
        {"handle", [this] { selectRectangle(); }, {200, 150}},
    };
    for (const Case& c : cases) {
        state->clearAll();
        c.setUp();
        gesture.beginDrag(c.press);
        // A 3 point move, so each route has begun its work before the drag is cut short.
        gesture.continueDrag(c.press + QPointF(3, 3));
        // Ends the drag as a mode change, hide or undo would, with no release point.
        gesture.finishDrag(false);
        EXPECT_FALSE(gesture.isDragging()) << c.name;
        EXPECT_FALSE(gesture.isDrawing()) << c.name;
        EXPECT_FALSE(gesture.isEraserStrokeActive()) << c.name;
        EXPECT_FALSE(gesture.selAction()) << c.name;
        EXPECT_FALSE(gesture.isDraggingHandle()) << c.name;
        EXPECT_FALSE(state->isDrawing()) << c.name;
        EXPECT_FALSE(state->isMoveGestureActive()) << c.name;
        EXPECT_FALSE(state->selectionRubberBand()) << c.name;
        EXPECT_TRUE(textClicks.isEmpty()) << c.name << ": only a release opens the field";
    }
}

TEST_F(OverlayGestureTest, TextClickOpensTheFieldAtThePressOnlyUnderEightPoints)
{
    state->selectTool(DrawingTool::text);
    struct Case {
        QPointF end;
        bool opens;
    };
    // Measured from the press at (100,200): 0 and 7.9 open the field, and so does (105,206), about
    // 7.81 away (square root of 61). (108,200) is exactly 8 away and does not, nor does a drag of
    // 30.
    for (const Case c : {Case{{100, 200}, true}, Case{{107.9, 200}, true}, Case{{105, 206}, true},
             Case{{108, 200}, false}, Case{{100, 230}, false}}) {
        textClicks.clear();
        drag({{100, 200}, c.end});
        // When the field opens, it opens at the press point, not at the release point.
        const QList<QPointF> expected = c.opens ? QList<QPointF>{{100, 200}} : QList<QPointF>{};
        EXPECT_EQ(textClicks, expected) << c.end.x() << "," << c.end.y();
    }
    // A text click adds no element.
    EXPECT_TRUE(state->elements().isEmpty());
}

TEST_F(OverlayGestureTest, CutMoveBandAsksForALiftOnlyAboveTenByTen)
{
    state->selectTool(DrawingTool::cutMove);
    struct Case {
        QPointF from, to;
        bool lifts;
    };
    // An 11 by 11 band lifts. 10 by 50 does not, as its width is not above 10. The reversed drag
    // to (150,120) lifts a band normalized to 150,120, 50 by 80. A click lifts nothing.
    for (const Case c : {Case{{200, 200}, {211, 211}, true}, Case{{200, 200}, {210, 250}, false},
             Case{{200, 200}, {150, 120}, true}, Case{{200, 200}, {200, 200}, false}}) {
        lifts.clear();
        drag({c.from, c.to});
        const QList<QRectF> expected = c.lifts ? QList<QRectF>{QRectF(c.from, c.to).normalized()} : QList<QRectF>{};
        EXPECT_EQ(lifts, expected) << c.to.x() << "," << c.to.y();
        // Whether or not it lifts, the cut-move band is gone after the release.
        EXPECT_FALSE(state->selectionRubberBand());
    }
}

TEST_F(OverlayGestureTest, CutMoveBandSelectsNothingAndSelectBandSelects)
{
    draw({{100, 100}, {200, 100}});
    state->selectTool(DrawingTool::cutMove);
    // The band covers the stroke from (100,100) to (200,100), yet cut-move leaves the selection
    // empty and only asks for one lift.
    drag({{50, 50}, {250, 150}});
    EXPECT_TRUE(state->selectedElementIDs().isEmpty());
    EXPECT_EQ(lifts.size(), 1);
    state->selectTool(DrawingTool::select);
    drag({{50, 50}, {250, 150}});
    EXPECT_EQ(state->selectedElementIDs().size(), 1);
    // The same band with the select tool selects the stroke and asks for no further lift.
    EXPECT_EQ(lifts.size(), 1);
}

TEST_F(OverlayGestureTest, SelectPressesHitWithinTwelvePointsAndMoveWhatTheyHit)
{
    draw({{100, 100}, {300, 100}});
    state->selectTool(DrawingTool::select);
    // A hit selects the stroke at the press and starts a move rather than a band.
    gesture.beginDrag({200, 110}); // 10 points from the stroke
    EXPECT_EQ(state->selectedElementIDs().size(), 1);
    EXPECT_EQ(gesture.selAction()->kind, SelKind::moving);
    gesture.continueDrag({220, 130});
    // The action keeps the last pointer location, the base for the next move's offset.
    EXPECT_EQ(gesture.selAction()->last, QPointF(220, 130));
    gesture.releaseDrag({220, 130});
    // Moved by (20,20), the first point goes from (100,100) to (120,120).
    EXPECT_EQ(state->elements().first()->points.first(), QPointF(120, 120)) << "it followed the pointer";

    gesture.beginDrag({200, 132 + 12}); // 12 points away from the moved stroke and outside its box
    // This press misses the moved stroke, so the selection is cleared at the press and a rubber
    // band begins.
    EXPECT_EQ(gesture.selAction()->kind, SelKind::rubberBanding);
    EXPECT_TRUE(state->selectedElementIDs().isEmpty());
    gesture.continueDrag({150, 60});
    // From (200,144) to (150,60), normalized: left 150, top 60, width 50, height 84.
    EXPECT_EQ(*state->selectionRubberBand(), QRectF(150, 60, 50, 84));
    gesture.releaseDrag({150, 60});
    // Once released, the band is removed from the state and its selection stays.
    EXPECT_FALSE(state->selectionRubberBand());
    EXPECT_EQ(state->selectedElementIDs().size(), 1) << "the band met the stroke's box";
}

TEST_F(OverlayGestureTest, HandlesShowForSelectAndCutMoveButNotForText)
{
    EXPECT_FALSE(gesture.handlesShown()) << "nothing selected";
    selectRectangle();
    // Handles are shown only once a selection exists.
    EXPECT_TRUE(gesture.handlesShown());
    EXPECT_EQ(gesture.handleAt({205, 155}), HandlePos::bottomRight);
    // A press 15 points left of the top-left corner still hits it; 16 points does not.
    EXPECT_EQ(gesture.handleAt({100 - 15, 100}), HandlePos::topLeft) << "hit area grown by 10";
    EXPECT_FALSE(gesture.handleAt({100 - 16, 100}));
    state->selectTool(DrawingTool::cutMove);
    EXPECT_TRUE(gesture.handlesShown());

    state->clearAll();
    state->addTextElement({100, 100}, QStringLiteral("Hello"));
    state->selectTool(DrawingTool::select);
    state->selectElements({0, 0, 800, 600});
    // When only a text element is selected, no handles show, and the corner of its box is not a
    // handle.
    EXPECT_FALSE(gesture.handlesShown()) << "text alone is not resized";
    EXPECT_FALSE(gesture.handleAt(state->selectedBoundingBox()->topLeft()));
}

// Each event maps the points anew from the box of the press: only the total travel counts.
TEST_F(OverlayGestureTest, HandleDragResizesFromTheStartBox)
{
    selectRectangle();
    // Saves are counted from here, so any write during the drag would show.
    const int saves = store.saveCount;
    gesture.beginDrag({200, 150});
    EXPECT_TRUE(gesture.isDraggingHandle());
    // The handle press also opens a move gesture on the state, which the release closes.
    EXPECT_TRUE(state->isMoveGestureActive());
    struct Step {
        QPointF to;
        QRectF box;
    };
    // The press is at (200,150) and the top-left stays at (100,100). (220,170) adds 20 by 20,
    // giving 120 by 70. (250,200) gives 150 by 100, measured from the start box, not from the last
    // one. (150,120) gives 50 by 20. (0,0) would go negative and stays at 10 by 10.
    for (const Step step : {Step{{220, 170}, {100, 100, 120, 70}}, Step{{250, 200}, {100, 100, 150, 100}},
             Step{{150, 120}, {100, 100, 50, 20}}, Step{{0, 0}, {100, 100, 10, 10}}}) {
        gesture.continueDrag(step.to);
        EXPECT_EQ(*state->selectedBoundingBox(), step.box) << step.to.x() << "," << step.to.y();
    }
    EXPECT_EQ(store.saveCount, saves) << "no file write per drag event";
    gesture.releaseDrag({0, 0});
    EXPECT_FALSE(gesture.isDraggingHandle());
    EXPECT_FALSE(state->isMoveGestureActive());
}

TEST_F(OverlayGestureTest, UndoDuringAMoveOrHandleDragEndsIt)
{
    struct Case {
        const char* gesture;
        QPointF press;
        QPointF firstMove;
    };
    for (const Case c : {Case{"move", {150, 125}, {180, 145}}, Case{"handle", {200, 150}, {250, 200}}}) {
        state->clearAll();
        selectRectangle();
        // Captured before the press, so the final check shows that the undo also took back the
        // first move's change.
        const QList<QPointF> drawn = state->elements().first()->points;
        gesture.beginDrag(c.press);
        gesture.continueDrag(c.firstMove);
        // An undo while the move or handle drag is open ends it at once.
        state->undo();
        EXPECT_FALSE(gesture.isDragging()) << c.gesture;
        EXPECT_FALSE(gesture.isDraggingHandle()) << c.gesture;
        EXPECT_FALSE(gesture.selAction()) << c.gesture;
        // The moves and release after the undo find no drag and change nothing.
        gesture.continueDrag(c.firstMove + QPointF(40, 40));
        gesture.releaseDrag(c.firstMove + QPointF(40, 40));
        EXPECT_EQ(state->elements().first()->points, drawn) << c.gesture << ": the rest of the drag moves nothing";
    }
}

TEST_F(OverlayGestureTest, EraserStrokeBeginsAtThePressAndEndsAtTheRelease)
{
    draw({{100, 100}, {110, 100}});
    draw({{200, 100}, {210, 100}});
    state->selectTool(DrawingTool::eraser);
    const qsizetype snapshots = state->undoStack().size();
    // The press is on the first stroke, which is erased at the press itself.
    gesture.beginDrag({100, 100});
    EXPECT_TRUE(gesture.isEraserStrokeActive());
    // One undo step is taken at the press, before the first element is erased.
    EXPECT_EQ(state->undoStack().size(), snapshots + 1) << "the step is taken before anything is erased";
    EXPECT_EQ(state->elements().size(), 1);
    gesture.continueDrag({200, 100});
    // Moving onto the second stroke erases it too, still within the same undo step.
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    gesture.releaseDrag({200, 100});
    EXPECT_FALSE(gesture.isEraserStrokeActive());
}

TEST_F(OverlayGestureTest, SpotlightDragOnlyMovesTheSpotlight)
{
    state->selectTool(DrawingTool::spotlight);
    const qsizetype snapshots = state->undoStack().size();
    drag({{100, 100}, {250, 260}});
    // One location for the press and one for the move; the release at the same point adds none.
    EXPECT_EQ(spotlight, (QList<QPointF>{{100, 100}, {250, 260}}));
    EXPECT_TRUE(state->elements().isEmpty());
    // The drag adds no element and no undo step.
    EXPECT_EQ(state->undoStack().size(), snapshots);
}

} // namespace
