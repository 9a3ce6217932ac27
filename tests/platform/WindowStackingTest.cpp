/*
 * Tests WindowStacking::plan, which reads a stack of windows listed bottom to top, each with a
 * kind and a level, and returns the moves that put the program's own windows back in level order.
 * A Move names a window and the window it goes directly below, with 0 meaning the top. Foreign
 * windows above or below all of ours are left alone. The second test applies the planned moves and
 * checks that planning again finds nothing to do.
 */
#include "platform/WindowStacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using WindowStacking::Kind;
using WindowStacking::Move;
using WindowStacking::Window;

namespace {
// Window ids by role, so that the tables below read as stacks.
constexpr std::uint32_t kCanvas = 10, kToolbar = 11, kCutPanel = 12;
constexpr std::uint32_t kSettingsFrame = 20, kColourFrame = 21, kMenu = 22;
constexpr std::uint32_t kDock = 30, kApp = 31, kAppPopup = 32;

// Movable windows carry their own levels (canvas 1000 by default, toolbar 1001); foreign windows
// sit at level 0.
Window canvas(int level = 1000)
{
    return {kCanvas, Kind::ourMovable, level};
}
Window toolbar()
{
    return {kToolbar, Kind::ourMovable, 1001};
}
Window dock()
{
    return {kDock, Kind::foreignManaged, 0};
}
Window app()
{
    return {kApp, Kind::foreignManaged, 0};
}
} // namespace

TEST(WindowStackingTest, MovesOnlyWhatIsOutOfPlace)
{
    struct Case {
        std::string name;
        // Expected moves are compared in order.
        std::vector<Window> stack; // bottom to top
        std::vector<Move> moves;
    };
    // In the panel case, the dock above the toolbar makes the toolbar go to the top (below 0) and
    // the canvas go below the toolbar; a window of ours with a higher level, such as the colour
    // panel at 1002, becomes the window the toolbar goes below.
    const std::vector<Case> cases{
        {"canvas and toolbar above the panel and the apps", {app(), dock(), canvas(), toolbar()}, {}},
        {"another program's popup above us covers nothing of ours",
            {app(), canvas(), toolbar(), {kAppPopup, Kind::foreignUnmanaged, 0}}, {}},
        {"a panel raised over the canvas sends both back on top", {app(), canvas(), toolbar(), dock()},
            {{kToolbar, 0}, {kCanvas, kToolbar}}},
        {"an app between canvas and toolbar", {canvas(), app(), toolbar()}, {{kToolbar, 0}, {kCanvas, kToolbar}}},
        {"the toolbar under the canvas", {toolbar(), canvas()}, {{kToolbar, 0}, {kCanvas, kToolbar}}},
        {"the settings window open: the canvas steps below it, the toolbar stays on top",
            {app(), canvas(0), {kSettingsFrame, Kind::ourFixed, 3}, toolbar()}, {}},
        {"the canvas above the settings window goes below it",
            {app(), {kSettingsFrame, Kind::ourFixed, 3}, canvas(0), toolbar()},
            {{kToolbar, 0}, {kCanvas, kSettingsFrame}}},
        {"an app raised between canvas and settings window",
            {canvas(0), app(), {kSettingsFrame, Kind::ourFixed, 3}, toolbar()},
            {{kToolbar, 0}, {kCanvas, kSettingsFrame}}},
        {"below the colour panel, whatever the window manager put above it",
            {canvas(), toolbar(), {kColourFrame, Kind::ourFixed, 1002}, dock()}, {}},
        {"the toolbar above the colour panel goes below it",
            {canvas(), {kColourFrame, Kind::ourFixed, 1002}, toolbar()},
            {{kToolbar, kColourFrame}, {kCanvas, kToolbar}}},
        {"a menu of ours stays above a cut-and-move panel",
            {canvas(), toolbar(), {kCutPanel, Kind::ourMovable, 1002}, {kMenu, Kind::ourFixed, 2000}}, {}},
        {"equal levels keep their order", {canvas(), {kCutPanel, Kind::ourMovable, 1000}}, {}},
        {"nothing of ours shown", {app(), dock()}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowStacking::plan(c.stack), c.moves) << c.name;
}

TEST(WindowStackingTest, ThePlannedOrderIsInPlaceOnceCarriedOut)
{
    // The moves, applied to the stack, leave nothing to move: our restacking settles.
    std::vector<Window> stack{toolbar(), {kColourFrame, Kind::ourFixed, 1002}, app(), canvas(), dock()};
    const std::vector<Move> moves = WindowStacking::plan(stack);
    ASSERT_FALSE(moves.empty());
    for (const Move& move : moves) {
        const auto at = [&](std::uint32_t id) {
            return std::find_if(stack.begin(), stack.end(), [id](const Window& w) { return w.id == id; });
        };
        const Window moved = *at(move.window);
        stack.erase(at(move.window));
        // Erasing first and then inserting at the position of below puts the window just under it
        // in this bottom-to-top vector; 0 appends it at the top.
        stack.insert(move.below == 0 ? stack.end() : at(move.below), moved);
    }
    // An empty second plan means carrying out the moves does not set off yet more restacking.
    EXPECT_TRUE(WindowStacking::plan(stack).empty());
}
