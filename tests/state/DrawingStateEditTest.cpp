/*
 * Tests DrawingState's editing through the shared fixture: undo and redo with the snapshot limit
 * and the signals sent before them, lifted covers, and what each operation does to the undo and
 * redo stacks and to saving. It also covers erasing, hit testing and selection, moving by single
 * calls and by gestures, resizing from a points snapshot, deleting and clearing, and loading from
 * the store. Most edits push a snapshot of the drawing as it was before them. The fixture's store
 * counts saves and loads and keeps the last saved list, which is how saving is observed.
 */
#include "DrawingStateFixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

using Editing = DrawingStateTest;

// ---- Undo and redo

TEST_F(Editing, UndoOnANewStateMovesTheEmptySnapshotToRedo)
{
    // A fresh state holds one snapshot, the empty drawing taken when it was built, so even the
    // first undo has something to move to redo.
    int hook = 0;
    QObject::connect(state.get(), &DrawingState::willUndo, [&] { ++hook; });
    state->undo();
    EXPECT_EQ(hook, 1);
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_TRUE(state->undoStack().isEmpty());
    ASSERT_EQ(state->redoStack().size(), 1);
    EXPECT_FALSE(state->canUndo());
    EXPECT_TRUE(state->canRedo());
}

TEST_F(Editing, WillSignalsComeBeforeTheDrawingChanges)
{
    draw({{0, 0}, {1, 1}});
    qsizetype seenByUndo = -1, seenByRedo = -1, seenByClear = -1;
    // Each handler records the element count it sees, which proves the signal comes before the
    // change: 1 before undo removes the stroke, 0 before redo restores it, 1 before clearing.
    QObject::connect(state.get(), &DrawingState::willUndo, [&] { seenByUndo = state->elements().size(); });
    QObject::connect(state.get(), &DrawingState::willRedo, [&] { seenByRedo = state->elements().size(); });
    QObject::connect(state.get(), &DrawingState::willClearAll, [&] { seenByClear = state->elements().size(); });
    state->undo();
    EXPECT_EQ(seenByUndo, 1);
    state->redo();
    EXPECT_EQ(seenByRedo, 0);
    state->clearAll();
    EXPECT_EQ(seenByClear, 1);
}

TEST_F(Editing, FiftyUndosAfterSixtyStrokesLeaveTheFirstTen)
{
    for (int i = 0; i < 60; ++i)
        draw({{double(i), 0}, {double(i), 10}});
    // Each stroke pushed one snapshot, but the stack is held at kUndoLimit, so the oldest
    // snapshots were dropped. The fifty undos below show that the limit here is 50.
    EXPECT_EQ(state->undoStack().size(), DrawingState::kUndoLimit);
    int hook = 0;
    QObject::connect(state.get(), &DrawingState::willUndo, [&] { ++hook; });
    // Each step gives back the drawing as it was, though presses reuse dropped snapshots.
    for (int i = 1; i <= 50; ++i) {
        state->undo();
        ASSERT_EQ(state->elements().size(), 60 - i);
        // Step i leaves strokes 0 to 59 - i, and the last of those starts at x = 59 - i.
        EXPECT_EQ(state->elements().last()->points.first(), QPointF(59 - i, 0));
    }
    EXPECT_EQ(hook, 50);
    ASSERT_EQ(state->elements().size(), 10);
    EXPECT_EQ(state->elements().last()->points.first(), QPointF(9, 0));
    EXPECT_FALSE(state->canUndo());

    // Undo on an empty stack sends no willUndo, unlike redo on an empty stack, which still sends
    // willRedo.
    state->undo();
    EXPECT_EQ(hook, 50) << "an empty undo stack announces nothing";
    EXPECT_EQ(state->elements().size(), 10);
    EXPECT_EQ(state->redoStack().size(), 50);
}

TEST_F(Editing, RedoCanLiftTheUndoStackOneAboveTheLimitAndPushesKeepIt)
{
    for (int i = 0; i < 60; ++i)
        draw({{double(i), 0}, {double(i), 10}});
    // After sixty strokes the stack holds 50. One undo leaves 49 and one redo snapshot.
    state->undo();
    ASSERT_EQ(state->undoStack().size(), 49);
    state->selectElements({0, 0, 100, 100});
    state->moveSelected({1, 1}); // pushes but keeps the redo stack
    ASSERT_EQ(state->undoStack().size(), 50);
    // Redo pushes the current drawing on top of 50, giving 51. The stroke and the text after it
    // keep the size at 51, neither growing it nor cutting it back to 50.
    state->redo();
    EXPECT_EQ(state->undoStack().size(), 51);
    state->startDrawing({0, 0});
    state->finishStroke();
    EXPECT_EQ(state->undoStack().size(), 51);
    state->addTextElement({0, 0}, QStringLiteral("x"));
    EXPECT_EQ(state->undoStack().size(), 51);
}

TEST_F(Editing, RedoOnAnEmptyStackCallsItsHookAndNothingElse)
{
    draw({{0, 0}, {1, 1}});
    int hook = 0;
    QObject::connect(state.get(), &DrawingState::willRedo, [&] { ++hook; });
    const auto before = ids();
    state->redo();
    EXPECT_EQ(hook, 1);
    EXPECT_EQ(ids(), before);
    // Two snapshots, the construction's and the stroke's: the redo added none and saved nothing.
    EXPECT_EQ(state->undoStack().size(), 2);
    EXPECT_EQ(store.saveCount, 1) << "only the stroke saved";
}

TEST_F(Editing, LiftedCoverMakesRedoAvailableAndItsHookPutsItAway)
{
    QSignalSpy history(state.get(), &DrawingState::historyChanged);
    QSignalSpy covers(state.get(), &DrawingState::liftedCoversChanged);
    // The cover gets an id of its own and is kept with no image.
    const QUuid id = state->addLiftedCover({1, 2, 30, 40}, std::nullopt, Qt::white);
    ASSERT_EQ(state->liftedCovers().size(), 1);
    EXPECT_EQ(state->liftedCovers().first().id, id);
    EXPECT_EQ(state->liftedCovers().first().rect, QRectF(1, 2, 30, 40));
    EXPECT_FALSE(state->liftedCovers().first().image.has_value());
    EXPECT_TRUE(state->redoStack().isEmpty());
    // With a cover lifted, canRedo is true although the redo stack is empty. Redo is therefore
    // offered, and its willRedo handler puts the cover away.
    EXPECT_TRUE(state->canRedo());
    EXPECT_EQ(history.count(), 1);

    QObject::connect(state.get(), &DrawingState::willRedo, [&] { state->clearLiftedCovers(); });
    state->redo();
    EXPECT_TRUE(state->liftedCovers().isEmpty());
    EXPECT_FALSE(state->canRedo());
    // historyChanged fired once for adding the cover and once when clearing it made redo
    // unavailable.
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(covers.count(), 2);
}

TEST_F(Editing, RemovingLiftedCovers)
{
    const QUuid a = state->addLiftedCover({0, 0, 1, 1}, std::nullopt, Qt::red);
    const QUuid b = state->addLiftedCover({5, 5, 1, 1}, QImage(2, 2, QImage::Format_ARGB32), Qt::blue);
    EXPECT_NE(a, b);
    QSignalSpy covers(state.get(), &DrawingState::liftedCoversChanged);
    // Removing an unknown id leaves both covers and sends no signal.
    state->removeLiftedCover(QUuid::createUuid());
    EXPECT_EQ(state->liftedCovers().size(), 2);
    EXPECT_EQ(covers.count(), 0);
    state->removeLiftedCover(a);
    ASSERT_EQ(state->liftedCovers().size(), 1);
    EXPECT_EQ(state->liftedCovers().first().id, b);
    state->clearLiftedCovers();
    EXPECT_TRUE(state->liftedCovers().isEmpty());
    // With the covers gone and nothing on the redo stack, redo is no longer offered.
    EXPECT_FALSE(state->canRedo());
    EXPECT_EQ(store.saveCount, 0) << "covers never go to the annotation file";
}

TEST_F(Editing, NewStrokeEmptiesRedoButAMoveKeepsIt)
{
    draw({{0, 0}, {1, 1}});
    state->undo();
    // A new stroke drops the redo of the undone one.
    draw({{5, 5}, {6, 6}});
    EXPECT_TRUE(state->redoStack().isEmpty());

    draw({{8, 8}, {9, 9}});
    state->undo();
    ASSERT_EQ(state->redoStack().size(), 1);
    state->selectElements({0, 0, 10, 10});
    // A move pushes its own snapshot but leaves the redo stack alone.
    state->moveSelected({3, 3});
    EXPECT_EQ(state->redoStack().size(), 1);
}

TEST_F(Editing, UndoAndRedoSaveWhatTheyRestore)
{
    draw({{0, 0}, {1, 1}});
    draw({{5, 5}, {6, 6}});
    state->undo();
    // Each undo and redo saves the drawing it restores, so the file does not keep the undone
    // stroke.
    EXPECT_EQ(store.lastSaved.size(), 1) << "auto-save must not keep the undone stroke";
    state->redo();
    EXPECT_EQ(store.lastSaved.size(), 2);
}

// ---- What each operation does to the history and the file

struct OperationCase {
    const char* name;
    std::function<void(DrawingState&)> run;
    // This is a signed change, so an undo shows as -1.
    int snapshotsAdded; // change of the undo stack's size
    // Whether the redo stack is empty afterwards.
    bool redoEmptied;
    // Whether exactly one save happened.
    bool saves;
};

// Each case starts from two strokes, the second undone (one redo snapshot), the first selected.
class OperationEffects : public DrawingStateTest, public ::testing::WithParamInterface<OperationCase> {
protected:
    void SetUp() override
    {
        // The first stroke lies in (0, 0)-(10, 10) and is selected below. The second, far away, is
        // undone, so the redo stack starts with one snapshot.
        draw({{0, 0}, {10, 10}});
        draw({{50, 50}, {60, 60}});
        state->undo();
        state->selectElements({0, 0, 10, 10});
        ASSERT_EQ(state->redoStack().size(), 1);
        ASSERT_EQ(state->selectedElementIDs().size(), 1);
        // The strokes and the undo have already saved, so counting restarts and each case sees
        // only its own saves.
        store.saveCount = 0;
    }
};

TEST_P(OperationEffects, PushSnapshotsEmptyRedoAndSaveAsTheyShould)
{
    const OperationCase& c = GetParam();
    const qsizetype undoBefore = state->undoStack().size();
    c.run(*state);
    EXPECT_EQ(state->undoStack().size() - undoBefore, c.snapshotsAdded);
    EXPECT_EQ(state->redoStack().isEmpty(), c.redoEmptied);
    EXPECT_EQ(store.saveCount, c.saves ? 1 : 0);
}

const QRectF kFirstStroke(0, 0, 10, 10);

INSTANTIATE_TEST_SUITE_P(Operations, OperationEffects,
    ::testing::Values(OperationCase{"startDrawing",
                          [](DrawingState& s) {
                              // Starting a stroke pushes a snapshot but leaves emptying redo and
                              // saving to finishStroke, as the next case shows.
                              s.startDrawing({1, 1});
                          },
                          1, false, false},
        OperationCase{"wholeStroke",
            [](DrawingState& s) {
                s.startDrawing({1, 1});
                s.continueDrawing({2, 2});
                s.finishStroke();
            },
            1, true, true},
        OperationCase{"addTextElement",
            [](DrawingState& s) {
                s.addTextElement({1, 1}, QStringLiteral("a"));
            },
            1, true, true},
        OperationCase{"beginEraseStroke", [](DrawingState& s) { s.beginEraseStroke(); }, 1, true, false},
        OperationCase{"eraseAt",
            [](DrawingState& s) {
                // On its own, eraseAt pushes nothing and saves nothing.
                s.eraseAt({5, 5});
            },
            0, false, false},
        OperationCase{"wholeEraseStroke",
            [](DrawingState& s) {
                s.beginEraseStroke();
                s.eraseAt({5, 5});
                s.endEraseStroke();
            },
            1, true, true},
        OperationCase{"undo", [](DrawingState& s) { s.undo(); }, -1, false, true},
        OperationCase{"redo", [](DrawingState& s) { s.redo(); }, 1, true, true},
        OperationCase{"clearAll", [](DrawingState& s) { s.clearAll(); }, 1, true, true},
        OperationCase{"moveSelected",
            [](DrawingState& s) {
                s.moveSelected({1, 1});
            },
            1, false, true},
        OperationCase{"moveGesture",
            [](DrawingState& s) {
                // Eighty moves in one gesture make one snapshot and one save.
                s.beginMoveGesture();
                for (int i = 0; i < 80; ++i)
                    s.moveSelected({1, 0});
                s.endMoveGesture();
            },
            1, false, true},
        OperationCase{"resizeFromSnapshot",
            [](DrawingState& s) {
                // Resizing saves but pushes nothing. It maps from the points snapshot it is given.
                s.resizeFromSnapshot(
                    {{s.elements().first()->id, s.elements().first()->points}}, kFirstStroke, QRectF(0, 0, 20, 20));
            },
            0, false, true},
        OperationCase{"deleteSelected", [](DrawingState& s) { s.deleteSelected(); }, 1, true, true},
        OperationCase{"deleteElements", [](DrawingState& s) { s.deleteElements(kFirstStroke); }, 1, false, true},
        OperationCase{"selection",
            [](DrawingState& s) {
                // Selecting and the rubber band push nothing and save nothing.
                s.clearSelection();
                s.selectElements(kFirstStroke);
                s.setSelectionRubberBand(kFirstStroke);
            },
            0, false, false},
        OperationCase{"liftedCovers",
            [](DrawingState& s) {
                // Lifted covers touch neither the undo stack nor the file.
                s.removeLiftedCover(s.addLiftedCover(kFirstStroke, std::nullopt, Qt::black));
                s.addLiftedCover(kFirstStroke, std::nullopt, Qt::black);
                s.clearLiftedCovers();
            },
            0, false, false}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

// ---- Erasing

struct EraserCase {
    double thickness;
    double radius;
};

class EraserRadius : public DrawingStateTest, public ::testing::WithParamInterface<EraserCase> { };

// The radius is three times the stroke thickness, with 24 as the least: thickness 10 gives 30,
// while 5 and 8 both give 24.
TEST_P(EraserRadius, IsThreeTimesTheSizeButAtLeast24)
{
    const EraserCase& c = GetParam();
    draw({{0, 0}});
    state->setStrokeThickness(c.thickness);
    // The single-point stroke at the origin is probed 0.01 outside the radius and then 0.01 inside
    // it, along x.
    state->eraseAt({c.radius + 0.01, 0});
    EXPECT_EQ(state->elements().size(), 1) << "just outside the radius";
    state->eraseAt({c.radius - 0.01, 0});
    EXPECT_TRUE(state->elements().isEmpty()) << "just inside the radius";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EraserRadius,
    ::testing::Values(EraserCase{5, 24}, EraserCase{8, 24}, EraserCase{10, 30}, EraserCase{20, 60}),
    [](const auto& tpi) { return "size" + std::to_string(int(tpi.param.thickness)); });

TEST_F(Editing, ErasingHitsTheInsideOfShapesButNotFarStrokes)
{
    draw(DrawingTool::rectangle, {{0, 0}, {100, 50}});
    draw(DrawingTool::pen, {{0, 200}, {100, 200}});
    state->setStrokeThickness(5);
    state->beginEraseStroke();
    // At thickness 5 the radius is 24, and (50, 230) is 30 from the pen stroke at y 200, so
    // nothing goes.
    state->eraseAt({50, 230});
    EXPECT_EQ(state->elements().size(), 2);
    // (50, 25) is inside the rectangle, and filled shapes are hit from inside.
    state->eraseAt({50, 25});
    ASSERT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->elements().first()->tool, DrawingTool::pen);
}

TEST_F(Editing, OneEraserDragIsOneUndoStep)
{
    draw({{0, 0}, {10, 0}});
    draw({{0, 100}, {10, 100}});
    draw({{0, 200}, {10, 200}});
    const auto before = ids();
    const QSet<QUuid> selected{before.at(1)};
    // The middle stroke is selected and survives, so its selection must come through unchanged.
    state->setSelectedElementIDs(selected);
    state->beginEraseStroke();
    state->eraseAt({5, 0});
    state->eraseAt({5, 200});
    state->endEraseStroke();
    EXPECT_EQ(ids(), QList<QUuid>{before.at(1)}) << "order of the rest kept";
    EXPECT_EQ(state->selectedElementIDs(), selected);
    // One save at the end of the drag, holding just the survivor.
    EXPECT_EQ(store.lastSaved.size(), 1);
    state->undo();
    // Only beginEraseStroke pushed a snapshot, so one undo brings back both erased strokes.
    EXPECT_EQ(ids(), before);
}

// ---- Hit testing and selection

TEST_F(Editing, HitTestFindsTheTopmostElement)
{
    draw(DrawingTool::rectangle, {{0, 0}, {100, 100}});
    draw(DrawingTool::pen, {{0, 50}, {100, 50}});
    const auto all = ids();
    // Both elements cover (50, 50), and the pen stroke, drawn later and so on top, wins. (50, 90)
    // is inside the rectangle only.
    EXPECT_EQ(state->hitTest({50, 50}, 12)->fields().id, all.at(1));
    EXPECT_EQ(state->hitTest({50, 90}, 12)->fields().id, all.at(0));
    EXPECT_FALSE(state->hitTest({300, 300}, 12).has_value());
}

TEST_F(Editing, SelectionReplacesAndCountsBoxesThatOnlyMeetTheBand)
{
    // Zero-size boxes must still count when they meet the band.
    draw(DrawingTool::pen, {{10, 10}}); // a single point: zero-size box
    draw(DrawingTool::line, {{0, 100}, {200, 100}}); // level line: zero height
    draw(DrawingTool::rectangle, {{300, 300}, {400, 400}});
    const auto all = ids();
    QSignalSpy selection(state.get(), &DrawingState::selectedElementIDsChanged);

    state->selectElements({0, 0, 20, 120});
    EXPECT_EQ(state->selectedElementIDs(), (QSet<QUuid>{all.at(0), all.at(1)}));
    // A negative size selects as the rectangle from (350, 350) to (450, 450).
    state->selectElements({450, 450, -100, -100}); // dragged up and left
    EXPECT_EQ(state->selectedElementIDs(), QSet<QUuid>{all.at(2)});
    // A band that meets only the corner (400, 400) still selects the rectangle.
    state->selectElements({400, 400, 10, 10}); // touches a corner
    EXPECT_EQ(state->selectedElementIDs(), QSet<QUuid>{all.at(2)});
    state->selectElements({500, 500, 10, 10});
    EXPECT_TRUE(state->selectedElementIDs().isEmpty());
    // Four calls give three signals, because the corner call left the selection as it was and so
    // announced nothing.
    EXPECT_EQ(selection.count(), 3);
}

TEST_F(Editing, SelectedBoundingBoxUnitesBoxesCountingPointsAsPoints)
{
    draw(DrawingTool::pen, {{10, 20}});
    draw(DrawingTool::pen, {{50, 60}});
    draw(DrawingTool::rectangle, {{100, 100}, {120, 130}});
    const auto all = ids();
    EXPECT_FALSE(state->selectedBoundingBox().has_value());
    state->setSelectedElementIDs({all.at(0)});
    // A single point gives a zero-size box at that point rather than no box.
    EXPECT_EQ(state->selectedBoundingBox(), QRectF(10, 20, 0, 0));
    state->setSelectedElementIDs({all.at(0), all.at(1)});
    EXPECT_EQ(state->selectedBoundingBox(), QRectF(10, 20, 40, 40));
    // The unknown id is ignored, and the box runs from (50, 60) to the rectangle's corner at (120,
    // 130).
    state->setSelectedElementIDs({all.at(1), all.at(2), QUuid::createUuid()});
    EXPECT_EQ(state->selectedBoundingBox(), QRectF(50, 60, 70, 70));
    state->setSelectedElementIDs({QUuid::createUuid()});
    // Ids that name no element give no box at all.
    EXPECT_FALSE(state->selectedBoundingBox().has_value());
}

TEST_F(Editing, SelectedElementsAreAllText)
{
    state->addTextElement({0, 0}, QStringLiteral("a"));
    state->addTextElement({0, 50}, QStringLiteral("b"));
    draw(DrawingTool::pen, {{0, 0}, {1, 1}});
    const auto all = ids();
    const struct {
        const char* what;
        QSet<QUuid> ids;
        bool expected;
    } cases[] = {
        {"nothing selected", {}, false},
        {"ids naming nothing", {QUuid::createUuid()}, false},
        {"one text", {all.at(0)}, true},
        {"two texts and a stale id", {all.at(0), all.at(1), QUuid::createUuid()}, true},
        {"text and pen", {all.at(0), all.at(2)}, false},
    };
    for (const auto& c : cases) {
        state->setSelectedElementIDs(c.ids);
        // Stale ids are ignored, but a selection that names no element does not count as all text.
        EXPECT_EQ(state->selectedElementsAreAllText(), c.expected) << c.what;
    }
}

// ---- Moving

TEST_F(Editing, MoveWithNothingSelectedDoesNothing)
{
    draw({{0, 0}, {1, 1}});
    const int saves = store.saveCount;
    state->moveSelected({5, 5});
    state->beginMoveGesture();
    state->moveSelected({5, 5});
    state->endMoveGesture();
    // Two snapshots, the construction's and the stroke's: neither the single move nor the empty
    // gesture pushed.
    EXPECT_EQ(state->undoStack().size(), 2);
    EXPECT_EQ(store.saveCount, saves);
    EXPECT_EQ(state->elements().first()->points.first(), QPointF(0, 0));
}

TEST_F(Editing, MoveShiftsOnlySelectedElementsOneStepPerCall)
{
    draw({{0, 0}, {10, 0}});
    draw({{0, 50}, {10, 50}});
    state->setSelectedElementIDs({ids().at(1)});
    const qsizetype snapshots = state->undoStack().size();
    state->moveSelected({3, -2});
    state->moveSelected({1, 1});
    // (0, 50) moved by (3, -2) and then by (1, 1) ends at (4, 49), and the other stroke is
    // untouched.
    EXPECT_EQ(state->elements().at(1)->points, (QList<QPointF>{{4, 49}, {14, 49}}));
    EXPECT_EQ(state->elements().at(0)->points, (QList<QPointF>{{0, 0}, {10, 0}}));
    EXPECT_EQ(state->undoStack().size(), snapshots + 2);
    state->undo();
    // Each move call is its own undo step, so one undo goes back only to (3, 48).
    EXPECT_EQ(state->elements().at(1)->points.first(), QPointF(3, 48));
}

// A long drag must neither wipe the history nor take one undo per drag event.
TEST_F(Editing, MoveGestureIsOneUndoStepAndOneSave)
{
    draw({{0, 0}, {10, 0}});
    draw({{0, 50}, {10, 50}});
    state->setSelectedElementIDs({ids().at(0)});
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;

    state->beginMoveGesture();
    EXPECT_TRUE(state->isMoveGestureActive());
    // The gesture's one snapshot is taken at its start, and the 200 moves add none.
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    for (int i = 0; i < 200; ++i)
        state->moveSelected({1, 0});
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_EQ(store.saveCount, saves) << "no save during the gesture";
    state->endMoveGesture();
    EXPECT_FALSE(state->isMoveGestureActive());
    EXPECT_EQ(store.saveCount, saves + 1);
    // The single save at the end holds the full 200-unit shift.
    EXPECT_EQ(store.lastSaved.first()->points.first(), QPointF(200, 0));

    state->undo();
    EXPECT_EQ(state->elements().first()->points.first(), QPointF(0, 0));
    state->undo();
    EXPECT_EQ(state->elements().size(), 1) << "the strokes' own steps survived the drag";

    state->endMoveGesture(); // an end without a gesture is harmless
    // Each of the two undos saved once, and the stray endMoveGesture added no save.
    EXPECT_EQ(store.saveCount, saves + 3);
}

TEST_F(Editing, MoveGestureSelectedLateStillGetsOneStep)
{
    draw({{0, 0}, {10, 0}});
    // The gesture begins with nothing selected. The one snapshot counted below comes with the
    // moves made once the stroke is selected.
    state->beginMoveGesture();
    state->setSelectedElementIDs({ids().at(0)});
    const qsizetype snapshots = state->undoStack().size();
    for (int i = 0; i < 5; ++i)
        state->moveSelected({0, 1});
    state->endMoveGesture();
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    state->undo();
    EXPECT_EQ(state->elements().first()->points.first(), QPointF(0, 0));
}

TEST_F(Editing, ABeginWithoutEndSavesThePreviousGesture)
{
    draw({{0, 0}, {10, 0}});
    state->setSelectedElementIDs({ids().at(0)});
    const int saves = store.saveCount;
    state->beginMoveGesture();
    state->moveSelected({1, 0});
    // A second begin before any end saves the first gesture's move first.
    state->beginMoveGesture();
    EXPECT_EQ(store.saveCount, saves + 1);
    state->moveSelected({1, 0});
    state->endMoveGesture();
    EXPECT_EQ(store.saveCount, saves + 2);
}

// ---- Resizing

struct ResizeCase {
    const char* name;
    QRectF from;
    QRectF to;
    QPointF in;
    QPointF out;
};

class ResizeMapping : public DrawingStateTest, public ::testing::WithParamInterface<ResizeCase> { };

TEST_P(ResizeMapping, MapsSnapshotPointsOntoTheNewRectangle)
{
    const ResizeCase& c = GetParam();
    draw({{0, 0}, {1, 1}});
    const QUuid id = ids().first();
    const qsizetype snapshots = state->undoStack().size();
    // The stroke's own points are ignored: the snapshot's single point is mapped and replaces
    // them, and no undo step is pushed.
    state->resizeFromSnapshot({{id, {c.in}}}, c.from, c.to);
    ASSERT_EQ(state->elements().first()->points.size(), 1);
    EXPECT_EQ(state->elements().first()->points.first(), c.out);
    EXPECT_EQ(state->undoStack().size(), snapshots);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeMapping,
    ::testing::Values(ResizeCase{"centre", {0, 0, 100, 50}, {10, 10, 200, 100}, {50, 25}, {110, 60}},
        ResizeCase{"origin", {0, 0, 100, 50}, {10, 10, 200, 100}, {0, 0}, {10, 10}},
        ResizeCase{"negativeSizes", {100, 50, -100, -50}, {210, 110, -200, -100}, {50, 25}, {110, 60}},
        ResizeCase{"shrink", {10, 10, 100, 100}, {10, 10, 10, 10}, {110, 60}, {20, 15}}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

TEST_F(Editing, ResizeFromATooThinRectangleDoesNothing)
{
    draw({{0, 0}, {1, 1}});
    const QUuid id = ids().first();
    const int saves = store.saveCount;
    // Source rectangles with a side of 1 or less, as all three here, leave the points and the save
    // count as they were.
    for (const QRectF& thin : {QRectF(0, 0, 1, 50), QRectF(0, 0, 50, 1), QRectF(0, 0, 50, 0.5)}) {
        state->resizeFromSnapshot({{id, {{9, 9}}}}, thin, {0, 0, 500, 500});
        EXPECT_EQ(state->elements().first()->points.first(), QPointF(0, 0));
    }
    EXPECT_EQ(store.saveCount, saves);
}

TEST_F(Editing, ResizeSkipsUnknownIdsKeepsOtherFieldsAndStillSaves)
{
    state->setStrokeThickness(4);
    state->addTextElement({10, 10}, QStringLiteral("Hi"));
    const DrawingElement before = state->elements().first();
    const int saves = store.saveCount;
    // An id that names no element changes nothing, yet it still counts as a save.
    state->resizeFromSnapshot({{QUuid::createUuid(), {{0, 0}}}}, {0, 0, 10, 10}, {0, 0, 20, 20});
    EXPECT_EQ(store.saveCount, saves + 1);
    // The text's point (10, 10) in a box of 100 maps to (20, 20) in a box of 200. Thickness, text
    // and id stay.
    state->resizeFromSnapshot({{before->id, before->points}}, {0, 0, 100, 100}, {0, 0, 200, 200});
    const DrawingElement& after = state->elements().first();
    EXPECT_EQ(after->points, QList<QPointF>{QPointF(20, 20)});
    EXPECT_EQ(after->thickness, 4);
    EXPECT_EQ(after->text, before->text);
    EXPECT_EQ(after->id, before->id);
    // before still holds the old point, because editing detaches the element from copies that
    // share its fields.
    EXPECT_EQ(before->points, QList<QPointF>{QPointF(10, 10)}) << "copies are not changed behind their back";
}

// ---- Deleting and clearing

TEST_F(Editing, DeleteSelectedRemovesThemAndEmptiesTheSelection)
{
    draw({{0, 0}, {1, 1}});
    draw({{50, 50}, {51, 51}});
    const auto all = ids();
    state->deleteSelected();
    // With nothing selected, nothing is deleted.
    EXPECT_EQ(state->elements().size(), 2) << "nothing selected, nothing deleted";
    state->setSelectedElementIDs({all.at(0)});
    state->deleteSelected();
    EXPECT_EQ(ids(), QList<QUuid>{all.at(1)});
    EXPECT_TRUE(state->selectedElementIDs().isEmpty());
    state->undo();
    EXPECT_EQ(ids(), all);
}

TEST_F(Editing, DeleteElementsInAnEmptyAreaStillPushesClearsTheSelectionAndSaves)
{
    draw({{0, 0}, {1, 1}});
    state->setSelectedElementIDs({ids().first()});
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    // The area holds no element, yet the call still pushes, saves and drops the selection.
    state->deleteElements({500, 500, 10, 10});
    EXPECT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_TRUE(state->selectedElementIDs().isEmpty());
    EXPECT_EQ(store.saveCount, saves + 1);
    // The area around (0, 0) meets the stroke, so the stroke goes.
    state->deleteElements({0, 0, 5, 5});
    EXPECT_TRUE(state->elements().isEmpty());
}

TEST_F(Editing, ClearAllOnAnEmptyDrawingCallsItsHookAndPushes)
{
    int hook = 0;
    QObject::connect(state.get(), &DrawingState::willClearAll, [&] { ++hook; });
    state->setSelectedElementIDs({QUuid::createUuid()});
    // The selection holds an unknown id, which clearing leaves in place.
    state->clearAll();
    EXPECT_EQ(hook, 1);
    // Clearing an empty drawing still pushes a snapshot next to the construction's, and it saves
    // once.
    EXPECT_EQ(state->undoStack().size(), 2);
    EXPECT_EQ(state->selectedElementIDs().size(), 1) << "the selection is not touched";
    EXPECT_EQ(store.saveCount, 1);
}

// ---- The annotation file

TEST_F(Editing, NothingIsSavedWhileAutoSaveIsOff)
{
    prefs.setBool(QStringLiteral("autoSaveAnnotations"), false);
    draw({{0, 0}, {1, 1}});
    state->addTextElement({0, 0}, QStringLiteral("a"));
    state->clearAll();
    EXPECT_EQ(store.saveCount, 0);
    // With the store detached, turning auto-save back on leaves nowhere to save to.
    state->setAnnotationStore(nullptr);
    prefs.setBool(QStringLiteral("autoSaveAnnotations"), true);
    draw({{0, 0}, {1, 1}}); // no store: nothing to call
    EXPECT_EQ(store.saveCount, 0);
}

TEST_F(Editing, LoadReplacesTheDrawingWithOneUndoStep)
{
    draw({{0, 0}, {1, 1}});
    draw({{5, 5}, {6, 6}});
    state->undo();
    ElementFields loaded;
    loaded.id = QUuid::createUuid();
    loaded.points = {{7, 7}};
    // The fixture's store hands this single element to the next load.
    store.toLoad = QList<DrawingElement>{DrawingElement(loaded)};
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    state->loadAnnotations();
    EXPECT_EQ(ids(), QList<QUuid>{loaded.id});
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    // The redo snapshot from the undo above survives the load.
    EXPECT_EQ(state->redoStack().size(), 1);
    EXPECT_EQ(store.saveCount, saves) << "loading does not write the file back";
}

TEST_F(Editing, LoadWithNothingToLoadOrAutoSaveOffChangesNothing)
{
    draw({{0, 0}, {1, 1}});
    const auto before = ids();
    store.toLoad = std::nullopt;
    state->loadAnnotations();
    // Neither a missing result nor an empty list replaces the drawing, though both loads asked the
    // store.
    store.toLoad = QList<DrawingElement>{};
    state->loadAnnotations();
    EXPECT_EQ(store.loadCount, 2);
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(state->undoStack().size(), 2);

    prefs.setBool(QStringLiteral("autoSaveAnnotations"), false);
    store.toLoad = QList<DrawingElement>{DrawingElement()};
    // With auto-save off the store is not asked, so its one default element never arrives.
    state->loadAnnotations();
    EXPECT_EQ(store.loadCount, 2) << "the store is not asked";
    EXPECT_EQ(ids(), before);
}

} // namespace

TEST_F(Editing, ResizesInsideAGestureSaveOnceAtItsEnd)
{
    draw({{0, 0}, {100, 50}});
    state->setSelectedElementIDs({ids().at(0)});
    // The snapshot is taken once, and each resize maps from it afresh, so the last resize stands:
    // a width of 120 sends (100, 50) to (120, 50).
    const ElementPointsSnapshot snapshot{{ids().at(0), state->elements().first()->points}};
    const qsizetype snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    state->beginMoveGesture();
    for (int i = 1; i <= 20; ++i)
        state->resizeFromSnapshot(snapshot, {0, 0, 100, 50}, {0, 0, 100.0 + i, 50});
    EXPECT_EQ(store.saveCount, saves);
    state->endMoveGesture();
    // Only the end of the gesture saves, once for all twenty resizes.
    EXPECT_EQ(store.saveCount, saves + 1);
    EXPECT_EQ(store.lastSaved.first()->points.last(), QPointF(120, 50));
    // The one snapshot comes from the gesture, since resizes push none.
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
}
