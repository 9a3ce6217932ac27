/*
 * Tests UndoHistory, which keeps undo and redo stacks of drawing snapshots capped at fifty steps
 * and groups edits into gestures. The drawing helper makes snapshots whose element count tells
 * steps apart. One test traces shared storage through push, undo and redo. A parameterised suite
 * replays Op sequences through run(). It then compares both stack sizes, the last operation's
 * answer and canUndo/canRedo.
 */
#include "state/UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A drawing of `count` elements: the size tells the steps apart.
UndoHistory::Snapshot drawing(int count)
{
    // Each element gets a fresh id, so no two snapshots are equal even when their sizes match.
    UndoHistory::Snapshot elements;
    for (int i = 0; i < count; ++i) {
        ElementFields fields;
        fields.id = QUuid::createUuid();
        fields.points = {QPointF(i, i)};
        elements.append(DrawingElement(std::move(fields)));
    }
    return elements;
}

// With 60 pushes, ten are dropped, the oldest kept has size 11, and the last push hands back size
// 10.
TEST(UndoHistory, KeepsTheLastFiftyStepsAndHandsBackTheOneItDrops)
{
    const struct {
        int pushes;
        qsizetype kept;
        qsizetype oldestKept; // its size
        qsizetype dropped; // the size of what the last push dropped; 0 for none
    } cases[] = {{1, 1, 1, 0}, {49, 49, 1, 0}, {50, 50, 1, 0}, {51, 50, 2, 1}, {60, 50, 11, 10}};
    for (const auto& c : cases) {
        UndoHistory history;
        // Ends as the last push's answer, which is empty when nothing was dropped.
        UndoHistory::Snapshot dropped;
        for (int i = 1; i <= c.pushes; ++i)
            dropped = history.push(drawing(i));
        EXPECT_EQ(history.undoStack().size(), c.kept) << c.pushes << " pushes";
        EXPECT_EQ(history.undoStack().first().size(), c.oldestKept) << c.pushes << " pushes";
        EXPECT_EQ(history.undoStack().last().size(), c.pushes) << c.pushes << " pushes";
        EXPECT_EQ(dropped.size(), c.dropped) << c.pushes << " pushes";
    }
}

TEST(UndoHistory, StepsShareTheDrawingsStorageUntilOneSideIsEdited)
{
    UndoHistory history;
    UndoHistory::Snapshot current = drawing(3);
    history.push(current);
    // The step points at the same storage as the drawing, so pushing did not copy it.
    EXPECT_EQ(history.undoStack().last().constData(), current.constData()) << "a step is not a copy";
    // Removing from the shared drawing gives it storage of its own, so the step still holds three
    // elements.
    current.removeLast();
    EXPECT_EQ(history.undoStack().last().size(), 3) << "editing the drawing leaves the step as it was";

    const auto back = history.undo(current);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), 3);
    // Undo stores the drawing it is handed on the redo stack without copying it.
    EXPECT_EQ(history.redoStack().last().constData(), current.constData());
    const auto forward = history.redo(*back);
    ASSERT_TRUE(forward.has_value());
    EXPECT_EQ(forward->size(), 2) << "redo gives back the drawing undo left";
    EXPECT_EQ(history.undoStack().last().size(), 3);
}

enum class Op { push, clearRedo, undo, redo, begin, beginEditing, edit, end };

struct Step {
    Op op;
    int times = 1;
};

struct HistoryCase {
    const char* name;
    std::vector<Step> steps;
    qsizetype undoSteps;
    qsizetype redoSteps;
    bool lastReported; // what the last operation answered (pushed, found a step, ended with one)
};

// Each call uses a fresh one-element drawing. Push and clearRedo return nothing, so they always
// report true.
bool run(UndoHistory& history, Op op)
{
    const UndoHistory::Snapshot current = drawing(1);
    switch (op) {
    case Op::push:
        history.push(current);
        return true;
    case Op::clearRedo:
        history.clearRedo();
        return true;
    case Op::undo:
        return history.undo(current).has_value();
    case Op::redo:
        return history.redo(current).has_value();
    case Op::begin:
        return history.beginGesture(current, false);
    case Op::beginEditing:
        return history.beginGesture(current, true);
    case Op::edit:
        return history.stepForEdit(current);
    case Op::end:
        return history.endGesture();
    }
    return false;
}

class UndoHistoryRules : public ::testing::TestWithParam<HistoryCase> { };

TEST_P(UndoHistoryRules, LeaveTheStacksAsTheyShould)
{
    const HistoryCase& c = GetParam();
    UndoHistory history;
    bool reported = false;
    for (const Step& step : c.steps)
        for (int i = 0; i < step.times; ++i)
            reported = run(history, step.op);
    EXPECT_EQ(history.undoStack().size(), c.undoSteps);
    EXPECT_EQ(history.redoStack().size(), c.redoSteps);
    EXPECT_EQ(reported, c.lastReported);
    EXPECT_EQ(history.canUndo(), c.undoSteps > 0);
    EXPECT_EQ(history.canRedo(), c.redoSteps > 0);
}

// Outside a gesture, each edit pushes. Starting a gesture as editing pushes at once, and later
// edits push nothing. A plain gesture pushes at its first edit, and ending it without edits
// reports false. A second end reports false.
INSTANTIATE_TEST_SUITE_P(OneStepPerGesture, UndoHistoryRules,
    ::testing::Values(HistoryCase{"editsAloneEachPush", {{Op::edit, 3}}, 3, 0, true},
        HistoryCase{"gestureEditingFromItsStart", {{Op::beginEditing}, {Op::edit, 80}, {Op::end}}, 1, 0, true},
        HistoryCase{"gesturePushesAtItsFirstEdit", {{Op::begin}, {Op::edit}}, 1, 0, true},
        HistoryCase{"laterEditsOfTheGesturePushNothing", {{Op::begin}, {Op::edit, 5}}, 1, 0, false},
        HistoryCase{"gestureWithoutEdits", {{Op::begin}, {Op::end}}, 0, 0, false},
        HistoryCase{"editsAfterAGesturePushAgain", {{Op::beginEditing}, {Op::end}, {Op::edit, 2}}, 3, 0, true},
        HistoryCase{"anEndedGestureEndsOnce", {{Op::beginEditing}, {Op::end}, {Op::end}}, 1, 0, false}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

// A push leaves the redo stack alone, and only clearRedo empties it. After 50 pushes, an undo and
// a push, redo lifts the stack to 51, and a further push keeps it at 51.
INSTANTIATE_TEST_SUITE_P(UndoAndRedo, UndoHistoryRules,
    ::testing::Values(HistoryCase{"undoMovesAStepToRedo", {{Op::push, 2}, {Op::undo}}, 1, 1, true},
        HistoryCase{"nothingToUndo", {{Op::undo}}, 0, 0, false},
        HistoryCase{"nothingToRedo", {{Op::push}, {Op::redo}}, 1, 0, false},
        HistoryCase{"redoPutsItBack", {{Op::push, 2}, {Op::undo, 2}, {Op::redo}}, 1, 1, true},
        HistoryCase{"aPushKeepsRedo", {{Op::push, 2}, {Op::undo}, {Op::push}}, 2, 1, true},
        HistoryCase{"aNewMarkClearsRedo", {{Op::push, 3}, {Op::undo, 2}, {Op::push}, {Op::clearRedo}}, 2, 0, true},
        HistoryCase{"aGestureKeepsRedo", {{Op::push}, {Op::undo}, {Op::beginEditing}, {Op::end}}, 1, 1, true},
        HistoryCase{"redoLiftsAFullStackOneAbove", {{Op::push, 50}, {Op::undo}, {Op::push}, {Op::redo}}, 51, 0, true},
        HistoryCase{
            "aPushKeepsItOneAbove", {{Op::push, 50}, {Op::undo}, {Op::push}, {Op::redo}, {Op::push}}, 51, 0, true}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

} // namespace
