/*
 * Table tests for two static helpers of AppDelegate. The first picks the toggle's action for each
 * mix of manager present, overlay shown and interaction mode. The second picks the tray icon's
 * symbol, description and third flag for each state.
 */
#include "app/AppDelegate.h"

#include <gtest/gtest.h>

namespace {

using Outcome = AppDelegate::ToggleOutcome;

TEST(AppDelegateTest, ToggleTable)
{
    struct Case {
        bool manager;
        bool shown;
        InteractionMode mode;
        Outcome outcome;
    };
    // Without a manager the toggle does nothing. A hidden overlay is shown in either mode. A shown
    // overlay hides in draw mode but only switches to draw in interact mode.
    const Case cases[] = {
        {false, false, InteractionMode::draw, Outcome::nothing},
        {true, false, InteractionMode::draw, Outcome::show},
        {true, false, InteractionMode::interact, Outcome::show},
        {true, true, InteractionMode::draw, Outcome::hide},
        {true, true, InteractionMode::interact, Outcome::switchToDraw},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::toggleOutcome(c.manager, c.shown, c.mode), c.outcome);
}

TEST(AppDelegateTest, StatusIconTable)
{
    using Icon = AppDelegate::StatusIcon;
    // Whenever the first or second argument is false, the icon is this same inactive one, whatever
    // the mode.
    const Icon inactive{"pencil.circle", "Markora - Inactive", true};
    EXPECT_EQ(AppDelegate::statusIcon(false, true, InteractionMode::draw), inactive);
    EXPECT_EQ(AppDelegate::statusIcon(true, false, InteractionMode::interact), inactive);
    EXPECT_EQ(AppDelegate::statusIcon(true, true, InteractionMode::draw),
        (Icon{"pencil.circle.fill", "Markora - Draw Mode", false}));
    EXPECT_EQ(AppDelegate::statusIcon(true, true, InteractionMode::interact),
        (Icon{"pencil.circle", "Markora - Interact Mode", false}));
}

} // namespace
