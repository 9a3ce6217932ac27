/*
 * Drives the overlay view through the fixture's press, moveTo, release, drag and draw helpers and
 * checks where each input lands in the drawing state: which tool or mode handles it, how many undo
 * snapshots and store saves a gesture leaves, and what the text field, spotlight and cursor show.
 * Many tests record undoStack size and store.saveCount before a gesture and compare afterwards, so
 * each gesture's side effects are counted from a baseline. Table-driven tests loop over local Case
 * structs and reset the state at the top of each pass, tagging failures with the case's name.
 */
#include "OverlayViewFixture.h"
#include "ui/TextInputOverlay.h"
#include "ui/ToolCursor.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using Routing = OverlayViewTest;

TEST_F(Routing, ClickWithThePenIsADotAndOneUndoStep)
{
    const qsizetype snapshots = state->undoStack().size();
    // A drag of a single point is a click: press and release at one spot, which still yields a
    // one-point element.
    drag({{100, 100}});
    ASSERT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->elements().first()->points, (QList<QPointF>{{100, 100}}));
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_FALSE(state->isDrawing());
}

TEST_F(Routing, DragDrawsTheCurrentTool)
{
    // The element records the tool in force when the drag is made.
    state->selectTool(DrawingTool::marker);
    drag({{100, 100}, {150, 120}, {200, 100}});
    ASSERT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->elements().first()->tool, DrawingTool::marker);
    EXPECT_EQ(state->elements().first()->points.size(), 3);
}

// A switch in the middle of a drag must neither leave the stroke open nor join the next drag to it.
TEST_F(Routing, ToolOrModeSwitchMidDragFinishesWhatThePressBegan)
{
    // Each case performs a different switch while the pen button is still down.
    struct Case {
        const char* name;
        std::function<void()> switchMidDrag;
    };
    const Case cases[] = {
        {"tool to select", [this] { state->selectTool(DrawingTool::select); }},
        {"tool to eraser", [this] { state->selectTool(DrawingTool::eraser); }},
        {"mode to interact", [this] { modes.switchTo(InteractionMode::interact); }},
    };
    for (const Case& c : cases) {
        // Reset the drawing, mode and tool so each case starts the same whatever the previous case
        // switched to.
        state->clearAll();
        modes.switchTo(InteractionMode::draw);
        state->selectTool(DrawingTool::pen);
        press({100, 100});
        moveTo({120, 100});
        // The switch comes after one move, so the stroke already has points when it arrives.
        c.switchMidDrag();
        // The move and release after the switch must not add a second element or leave the first
        // one open.
        moveTo({140, 100});
        release({160, 100});
        EXPECT_FALSE(state->isDrawing()) << c.name;
        ASSERT_EQ(state->elements().size(), 1) << c.name;
        EXPECT_EQ(state->elements().first()->tool, DrawingTool::pen) << c.name;

        // The next pen drag is an element of its own with its own undo step.
        modes.switchTo(InteractionMode::draw);
        state->selectTool(DrawingTool::pen);
        const qsizetype snapshots = state->undoStack().size();
        drag({{300, 300}, {320, 320}});
        ASSERT_EQ(state->elements().size(), 2) << c.name;
        // A first point of 300,300 shows the new stroke was not joined to the end of the old one.
        EXPECT_EQ(state->elements().last()->points.first(), QPointF(300, 300)) << c.name << ": no stray segment";
        EXPECT_EQ(state->undoStack().size(), snapshots + 1) << c.name;
    }
}

TEST_F(Routing, EraserDragIsOneUndoStepTakenAtThePress)
{
    draw({{100, 100}, {110, 100}});
    draw({{200, 100}, {210, 100}});
    draw({{300, 100}, {310, 100}});
    draw({{400, 100}, {410, 100}});
    // Undoing the fourth stroke fills the redo stack, which the eraser stroke must then clear; the
    // three remaining strokes sit at x 100, 200 and 300, the points the eraser passes over.
    state->undo();
    ASSERT_FALSE(state->redoStack().isEmpty());
    state->selectTool(DrawingTool::eraser);
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    press({100, 100});
    moveTo({200, 100});
    moveTo({300, 100});
    release({300, 100});
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_TRUE(state->redoStack().isEmpty());
    EXPECT_EQ(store.saveCount, saves + 1) << "saved once, at the end";

    // A click on empty space still pushes a snapshot: snapshots + 2 in all.
    drag({{700, 500}}); // erases nothing, still one step
    EXPECT_EQ(state->undoStack().size(), snapshots + 2);
    // The first undo reverts the empty erase, the second restores the three erased strokes.
    state->undo();
    state->undo();
    EXPECT_EQ(state->elements().size(), 3);
}

TEST_F(Routing, EraserLeavingDrawModeMidDragEndsItsStroke)
{
    state->selectTool(DrawingTool::eraser);
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    press({100, 100});
    // Leaving draw mode while the eraser is down ends its stroke and saves at that moment.
    modes.switchTo(InteractionMode::interact);
    EXPECT_EQ(store.saveCount, saves + 1) << "the stroke ended with the mode";
    release({100, 100});
    EXPECT_EQ(store.saveCount, saves + 1) << "the release found nothing left to end";
    modes.switchTo(InteractionMode::draw);
    drag({{100, 100}});
    // Two steps: one from the stroke the mode switch ended, one from the new click.
    EXPECT_EQ(state->undoStack().size(), snapshots + 2) << "the next press begins a stroke of its own";
}

TEST_F(Routing, TextToolOpensTheFieldOnlyForAClick)
{
    state->selectTool(DrawingTool::text);
    struct Case {
        QPointF end;
        bool opens;
    };
    // The cases bound the click tolerance around the press at 100,200: 7.9 px away opens the
    // field, 8 px away does not; 105,206 is about 7.8 px away and opens it.
    for (const Case c : {Case{{100, 200}, true}, Case{{107.9, 200}, true}, Case{{105, 206}, true},
             Case{{108, 200}, false}, Case{{100, 230}, false}}) {
        // Text is set before cancelling so each case starts with a closed field and nothing
        // pending.
        view->textField().setText(QStringLiteral("typed"));
        view->cancelText();
        press({100, 200});
        moveTo(c.end);
        release(c.end);
        EXPECT_EQ(view->textInputPosition().has_value(), c.opens) << c.end.x() << "," << c.end.y();
        if (c.opens) {
            // The field opens at the press point, not where the release happened.
            EXPECT_EQ(*view->textInputPosition(), QPointF(100, 200));
            EXPECT_TRUE(state->isTextInputActive());
        }
    }
    // Opening or refusing the field adds no element.
    EXPECT_TRUE(state->elements().isEmpty());
}

TEST_F(Routing, TypedTextCommitsWhereTheFieldOpened)
{
    state->selectTool(DrawingTool::text);
    drag({{100, 200}});
    TextInputOverlay& field = view->textField();
    ASSERT_TRUE(field.isVisible());
    EXPECT_EQ(field.font().pixelSize(), 14);
    QTest::keyClicks(&field, QStringLiteral("Hi"));
    // pendingText mirrors the field's contents before anything is committed.
    EXPECT_EQ(view->pendingText(), QStringLiteral("Hi"));
    // Return commits the text as an element anchored at the press point and closes the field.
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_EQ(state->elements().size(), 1);
    const DrawingElement& e = state->elements().first();
    EXPECT_EQ(e->tool, DrawingTool::text);
    EXPECT_EQ(e->points.first(), QPointF(100, 200));
    EXPECT_EQ(e->text, QStringLiteral("Hi"));
    EXPECT_FALSE(field.isVisible());
    EXPECT_FALSE(view->textInputPosition());
    EXPECT_FALSE(state->isTextInputActive());
}

TEST_F(Routing, TextFieldCancelsAndMovesWithoutAddingAnything)
{
    state->selectTool(DrawingTool::text);
    drag({{100, 200}});
    QTest::keyClicks(&view->textField(), QStringLiteral("   "));
    // Text of only spaces commits nothing but still closes the field.
    QTest::keyClick(&view->textField(), Qt::Key_Return);
    EXPECT_TRUE(state->elements().isEmpty()) << "only spaces";
    EXPECT_FALSE(view->textInputPosition());

    drag({{100, 200}});
    QTest::keyClicks(&view->textField(), QStringLiteral("abc"));
    // A click while the field is open moves it to the new point and discards what was typed.
    drag({{300, 400}});
    EXPECT_EQ(view->textInputPosition(), QPointF(300, 400));
    EXPECT_TRUE(view->pendingText().isEmpty()) << "a second click drops what was typed";

    QTest::keyClicks(&view->textField(), QStringLiteral("abc"));
    view->cancelText();
    EXPECT_FALSE(view->textInputPosition());
    EXPECT_FALSE(state->isTextInputActive());
    EXPECT_TRUE(state->elements().isEmpty());
}

TEST_F(Routing, MovingTheSelectionIsOneUndoStepAndOneSave)
{
    draw({{100, 100}, {200, 100}});
    draw({{100, 200}, {200, 200}});
    state->selectTool(DrawingTool::select);
    // The box spans 90..290 on both axes and so covers both strokes.
    state->selectElements({90, 90, 200, 200});
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    press({150, 150}); // inside the box, between the two: nothing is hit-tested
    // Thirty 1 px moves end at x 180, an offset of 30 from the press, so the first points go from
    // x 100 to x 130.
    for (int i = 1; i <= 30; ++i)
        moveTo({150.0 + i, 150});
    EXPECT_EQ(store.saveCount, saves) << "no file write per drag event";
    release({180, 150});
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_EQ(store.saveCount, saves + 1);
    EXPECT_EQ(state->elements().at(0)->points.first(), QPointF(130, 100));
    EXPECT_EQ(state->elements().at(1)->points.first(), QPointF(130, 200));
    state->undo();
    EXPECT_EQ(state->elements().at(0)->points.first(), QPointF(100, 100));

    // After the undo the stack is back at snapshots; the click inside the box brings it to
    // snapshots + 1.
    drag({{150, 150}}); // a click inside the box is still one step
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
}

// Which bands lift is the gesture's rule; the view announces the ones that do.
TEST_F(Routing, CutMoveBandAsksToLift)
{
    state->selectTool(DrawingTool::cutMove);
    // Dragging up and to the left from 200,200 to 150,120 yields the normalized band 150,120 with
    // size 50x80.
    drag({{200, 200}, {150, 120}});
    ASSERT_EQ(captures.size(), 1);
    EXPECT_EQ(captures.first(), QRectF(150, 120, 50, 80));
    EXPECT_FALSE(state->selectionRubberBand());
    // A band 10 px wide and 50 px tall is not announced.
    drag({{200, 200}, {210, 250}});
    EXPECT_EQ(captures.size(), 1) << "too narrow to lift";
}

TEST_F(Routing, ToolSwitchKeepsTheSelectionOnlyBetweenSelectAndCutMove)
{
    draw({{100, 100}, {200, 100}});
    state->selectTool(DrawingTool::select);
    state->selectElements({0, 0, 800, 600});
    state->selectTool(DrawingTool::cutMove);
    // Switching from select to cutMove keeps the one selected stroke; switching to pen clears it.
    EXPECT_EQ(state->selectedElementIDs().size(), 1);
    state->selectTool(DrawingTool::pen);
    EXPECT_TRUE(state->selectedElementIDs().isEmpty());
}

TEST_F(Routing, HandleDragResizesAsOneUndoStep)
{
    state->selectTool(DrawingTool::rectangle);
    draw({{100, 100}, {200, 150}});
    state->selectTool(DrawingTool::select);
    state->selectElements({0, 0, 800, 600});
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    // 200,150 is the rectangle's bottom-right corner, where a handle is grabbed; dragging it to
    // 250,200 grows the box to 150x100 from the fixed corner 100,100.
    press({200, 150});
    moveTo({220, 170});
    moveTo({250, 200});
    release({250, 200});
    EXPECT_EQ(*state->selectedBoundingBox(), QRectF(100, 100, 150, 100));
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_EQ(store.saveCount, saves + 1);
    state->undo();
    // Undo puts the dragged corner back at 200,150.
    EXPECT_EQ(state->elements().first()->points.last(), QPointF(200, 150));
}

TEST_F(Routing, UndoOrRedoDuringAMoveOrHandleDragEndsItFirst)
{
    struct Case {
        const char* gesture;
        QPointF press;
        QPointF firstMove;
        QPointF movedFirstPoint; // where the stroke starts once the gesture moved it
    };
    // Move: press 150,125 and move to 180,145 is an offset of 30,20, taking the first point from
    // 100,100 to 130,120; handle: the bottom-right corner is dragged and the top-left stays at
    // 100,100.
    const Case cases[] = {
        {"move", {150, 125}, {180, 145}, {130, 120}},
        {"handle", {200, 150}, {250, 200}, {100, 100}}, // the top-left corner stays
    };
    for (const Case& c : cases) {
        state->clearAll();
        state->selectTool(DrawingTool::rectangle);
        draw({{100, 100}, {200, 150}});
        state->selectTool(DrawingTool::select);
        state->selectElements({0, 0, 800, 600});
        const QList<QPointF> drawn = state->elements().first()->points;
        const int saves = store.saveCount;

        press(c.press);
        moveTo(c.firstMove);
        const QList<QPointF> moved = state->elements().first()->points;
        ASSERT_NE(moved, drawn) << c.gesture;
        EXPECT_EQ(moved.first(), c.movedFirstPoint) << c.gesture;
        // Undo arrives while the button is still down; it must end the gesture before reverting
        // it.
        state->undo();
        EXPECT_EQ(state->elements().first()->points, drawn) << c.gesture << ": undo goes back to before the drag";
        EXPECT_EQ(store.saveCount, saves + 2) << c.gesture << ": the gesture's save, then the undo's";
        // Once undone, the gesture is over: the remaining move and release change nothing.
        moveTo(c.firstMove + QPointF(40, 40));
        release(c.firstMove + QPointF(40, 40));
        EXPECT_EQ(state->elements().first()->points, drawn) << c.gesture << ": the rest of the drag moves nothing";

        // Redo brings back the points the gesture had moved to.
        state->redo();
        EXPECT_EQ(state->elements().first()->points, moved) << c.gesture;
        // Two undos: first the gesture, then the stroke itself.
        state->undo();
        state->undo();
        EXPECT_TRUE(state->elements().isEmpty()) << c.gesture << ": then back to before the stroke";
    }

    // A redo in the middle of a move ends it the same way.
    draw({{100, 100}, {200, 150}});
    state->selectElements({0, 0, 800, 600});
    press({150, 125});
    moveTo({160, 135});
    ASSERT_TRUE(state->isMoveGestureActive());
    // Redo while the move is active ends the move the same way undo does.
    state->redo();
    EXPECT_FALSE(state->isMoveGestureActive());
    const QList<QPointF> afterRedo = state->elements().first()->points;
    moveTo({190, 165});
    release({190, 165});
    EXPECT_EQ(state->elements().first()->points, afterRedo);
}

TEST_F(Routing, InteractModeTakesNoDragsAndTheSpotlightStaysPut)
{
    state->selectTool(DrawingTool::spotlight);
    // In draw mode with the spotlight tool, a hover moves the spotlight.
    moveTo({100, 100});
    EXPECT_EQ(view->spotlightPosition(), QPointF(100, 100));
    modes.switchTo(InteractionMode::interact);
    // In interact mode a hover leaves the spotlight where it was.
    moveTo({300, 300});
    EXPECT_EQ(view->spotlightPosition(), QPointF(100, 100));
    state->selectTool(DrawingTool::pen);
    // In interact mode a pen drag draws nothing and the cursor stays an arrow.
    drag({{100, 100}, {200, 200}});
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Routing, SpotlightDragMovesItAndEndsNothing)
{
    state->selectTool(DrawingTool::spotlight);
    const qsizetype snapshots = state->undoStack().size();
    // A spotlight drag moves it to the release point without adding an element or an undo step.
    drag({{100, 100}, {250, 260}});
    EXPECT_EQ(view->spotlightPosition(), QPointF(250, 260));
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(state->undoStack().size(), snapshots);
}

TEST_F(Routing, CursorFollowsToolAndMode)
{
    // Pixmap cursors share one shape, so the pixmap's cacheKey is compared as well to tell one
    // tool's cursor from another's.
    const auto shows = [this](DrawingTool tool) {
        const QCursor expected = ToolCursor::cursor(tool);
        return view->cursor().shape() == expected.shape()
            && view->cursor().pixmap().cacheKey() == expected.pixmap().cacheKey();
    };
    for (const DrawingTool tool : {DrawingTool::pen, DrawingTool::text, DrawingTool::select, DrawingTool::rectangle,
             DrawingTool::cutMove, DrawingTool::eraser}) {
        state->selectTool(tool);
        EXPECT_TRUE(shows(tool)) << rawValue(tool).toStdString();
    }
    // A hover sets it again, whatever was set in between.
    state->selectTool(DrawingTool::pen);
    // An unrelated cursor is set so the next hover must restore the pen's own cursor.
    view->setCursor(Qt::WaitCursor);
    moveTo({40, 40});
    EXPECT_TRUE(shows(DrawingTool::pen));
    modes.switchTo(InteractionMode::interact);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // Outside draw mode a hover leaves the arrow in place.
    moveTo({50, 50});
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor) << "hovering outside draw mode changes nothing";
}

} // namespace
