/*
 * Tests KeyRouting on presses built the way KeyMonitor::fromQtKey builds them. kBindings, shared
 * by the first two tests, maps tools to binding texts; a press matches a tool only when its text
 * equals the binding exactly. route chooses an action from the press, the monitor that saw it and
 * whether text input is active, deleteRule chooses what delete does, and the size helpers step and
 * clamp a size.
 */
#include "app/KeyRouting.h"

#include "platform/KeyMonitor.h"

#include <gtest/gtest.h>

namespace {

const QMap<DrawingTool, QString> kBindings{
    {DrawingTool::pen, "⌃1"}, {DrawingTool::highlighter, "⌃2"}, {DrawingTool::select, "⌘W"}};

// In these tests Qt::ControlModifier comes out as ⌃ and Qt::MetaModifier as ⌘, as the bindings and
// the expected texts show.
KeyPress key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return KeyMonitor::fromQtKey(qtKey, modifiers);
}

TEST(KeyRoutingTest, MatchToolBinding)
{
    struct Case {
        KeyPress press;
        std::optional<DrawingTool> tool;
    };
    const Case cases[] = {
        {key(Qt::Key_1, Qt::ControlModifier), DrawingTool::pen},
        {key(Qt::Key_2, Qt::ControlModifier), DrawingTool::highlighter},
        {key(Qt::Key_1), std::nullopt}, // never without a modifier
        {key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier), std::nullopt}, // exact text only
        {key(Qt::Key_3, Qt::ControlModifier), std::nullopt},
        {key(Qt::Key_Escape, Qt::ControlModifier), std::nullopt}, // no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyRouting::matchToolBinding(c.press, kBindings), c.tool)
            << KeyRouting::bindingText(c.press).value_or("none").toStdString();
    // The modifiers are written in the fixed order ⌃⌥⇧⌘, then the key.
    EXPECT_EQ(KeyRouting::bindingText(
                  key(Qt::Key_A, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)),
        QStringLiteral("⌃⌥⇧⌘A"));
}

// For the same binding the two flags of a route depend only on the source: the local monitor sets
// both, the draw monitor neither, the interact monitor only the second.
TEST(KeyRoutingTest, RoutingTable)
{
    using S = KeySource;
    using A = KeyAction;
    struct Case {
        const char* name;
        S source;
        KeyPress press;
        bool textInput;
        KeyRoute route;
    };
    const KeyRoute none{};
    // A tool binding on ⌘W beats the whiteboard default; ⌘ with backspace or delete clears all
    // even with shift; a plain delete key runs the delete rule except from the interact monitor;
    // escape during text input acts only locally; ⌘Z routes nowhere.
    const Case cases[] = {
        {"local tool now, switching mode", S::localMonitor, key(Qt::Key_1, Qt::ControlModifier), false,
            {A::tool, DrawingTool::pen, true, true}},
        {"draw monitor tool next, no mode step", S::globalDrawMonitor, key(Qt::Key_1, Qt::ControlModifier), false,
            {A::tool, DrawingTool::pen, false, false}},
        {"interact monitor tool next", S::globalInteractMonitor, key(Qt::Key_1, Qt::ControlModifier), false,
            {A::tool, DrawingTool::pen, false, true}},
        {"a binding on cmd-W wins", S::localMonitor, key(Qt::Key_W, Qt::MetaModifier), false,
            {A::tool, DrawingTool::select, true, true}},
        {"local cmd-backspace", S::localMonitor, key(Qt::Key_Backspace, Qt::MetaModifier), false,
            {A::clearAll, {}, false, false}},
        {"interact cmd-delete", S::globalInteractMonitor, key(Qt::Key_Delete, Qt::MetaModifier | Qt::ShiftModifier),
            false, {A::clearAll, {}, false, false}},
        {"local backspace", S::localMonitor, key(Qt::Key_Backspace), false, {A::deleteRule, {}, false, false}},
        {"draw delete", S::globalDrawMonitor, key(Qt::Key_Delete), false, {A::deleteRule, {}, false, false}},
        {"interact backspace", S::globalInteractMonitor, key(Qt::Key_Backspace), false, none},
        {"local escape in text", S::localMonitor, key(Qt::Key_Escape, Qt::MetaModifier), true,
            {A::cancelTextInput, {}, true, false}},
        {"draw escape in text", S::globalDrawMonitor, key(Qt::Key_Escape, Qt::MetaModifier), true, none},
        {"local cmd-escape", S::localMonitor, key(Qt::Key_Escape, Qt::MetaModifier), false,
            {A::toggleMode, {}, false, false}},
        {"interact cmd-escape", S::globalInteractMonitor, key(Qt::Key_Escape, Qt::MetaModifier), false,
            {A::switchToDraw, {}, false, false}},
        {"plain escape", S::localMonitor, key(Qt::Key_Escape), false, none},
        {"cmd-Z is the hotkey's", S::localMonitor, key(Qt::Key_Z, Qt::MetaModifier), false, none},
        {"plain letter", S::localMonitor, key(Qt::Key_A), false, none},
    };
    // This table lacks the ⌘W binding, so the checks below reach the whiteboard actions.
    const QMap<DrawingTool, QString> noWhiteboardBinding{{DrawingTool::pen, "⌃1"}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyRouting::route(c.source, c.press, c.textInput, kBindings), c.route) << c.name;

    // Without a binding on it, cmd-W flips the whiteboard; interact mode shows the overlay first.
    EXPECT_EQ(KeyRouting::route(S::localMonitor, key(Qt::Key_W, Qt::MetaModifier), false, noWhiteboardBinding).action,
        A::whiteboardFlip);
    EXPECT_EQ(KeyRouting::route(S::globalInteractMonitor, key(Qt::Key_W, Qt::MetaModifier), false, noWhiteboardBinding)
                  .action,
        A::toggleWhiteboardMode);
}

// A selection is deleted only with the select tool; otherwise an existing capture is dismissed,
// and with no capture these cases yield nothing.
TEST(KeyRoutingTest, DeleteRule)
{
    struct Case {
        DrawingTool tool;
        bool selection;
        bool capture;
        DeleteOutcome outcome;
    };
    const Case cases[] = {
        {DrawingTool::select, true, true, DeleteOutcome::deleteSelected},
        {DrawingTool::select, false, true, DeleteOutcome::dismissLastLiftedCapture},
        {DrawingTool::pen, true, true, DeleteOutcome::dismissLastLiftedCapture},
        {DrawingTool::pen, true, false, DeleteOutcome::nothing},
        {DrawingTool::select, false, false, DeleteOutcome::nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyRouting::deleteRule(c.tool, c.selection, c.capture), c.outcome);
}

TEST(KeyRoutingTest, SizeKeysStayWithinOneToThirtyAndOnlyForSizeTools)
{
    // Sizes are clamped to 1..30 and step by one inside: 29.5 goes up to 30 rather than 30.5, 1.5
    // goes down to 1, 3 goes to 4 or 2.
    EXPECT_EQ(KeyRouting::sizedUp(30), 30);
    EXPECT_EQ(KeyRouting::sizedUp(29.5), 30);
    EXPECT_EQ(KeyRouting::sizedUp(3), 4);
    EXPECT_EQ(KeyRouting::sizedDown(1), 1);
    EXPECT_EQ(KeyRouting::sizedDown(1.5), 1);
    EXPECT_EQ(KeyRouting::sizedDown(3), 2);
    int sizeTools = 0;
    for (const DrawingToolInfo& info : kDrawingTools)
        sizeTools += KeyRouting::takesSizeKeys(info.tool);
    // Adding each bool counts the tools that take size keys, ten of kDrawingTools; adding or
    // removing such a tool changes this count.
    EXPECT_EQ(sizeTools, 10);
    EXPECT_FALSE(KeyRouting::takesSizeKeys(DrawingTool::rectangle));
    EXPECT_TRUE(KeyRouting::takesSizeKeys(DrawingTool::spotlight));
}

} // namespace
