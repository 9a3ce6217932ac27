/*
 * Checks that DrawingState passes on its tool-setting signals in the order they happen, and that
 * ToolSettings reads the drawing-assistance settings again only when the preferences revision
 * changes. SignalLog turns each signal into a short name. Each case uses fresh preferences, a
 * fresh scheduler and a fresh state, so every case starts on pen.
 */
#include "state/ToolSettings.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "state/DrawingState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The names of the tool-setting signals `state` sent, in order.
class SignalLog {
public:
    // The connections are made before any action, so the list order is the order of emission.
    explicit SignalLog(DrawingState& state)
    {
        QObject::connect(&state, &DrawingState::selectedToolChanged, [this] { names.emplace_back("tool"); });
        QObject::connect(&state, &DrawingState::strokeThicknessChanged, [this] { names.emplace_back("size"); });
        QObject::connect(&state, &DrawingState::toolChanged, [this] { names.emplace_back("selected"); });
        QObject::connect(&state, &DrawingState::selectedColorChanged, [this] { names.emplace_back("colour"); });
        QObject::connect(&state, &DrawingState::isFilledChanged, [this] { names.emplace_back("fill"); });
    }
    std::vector<std::string> names;
};

// The drawing state passes each of its tool settings' events on once, in the order they
// happen, and a setting set to what it already is announces nothing.
TEST(ToolSettings, TheDrawingStateAnnouncesEachChangeOnceInOrder)
{
    const struct {
        const char* what;
        std::function<void(DrawingState&)> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"a new tool", [](DrawingState& s) { s.selectTool(DrawingTool::marker); }, {"tool", "selected"}},
        {"a new tool with its own size",
            [](DrawingState& s) {
                // Pen is given 9. Marker then brings its own size, and going back to pen sends a
                // size again, each as tool, size, selected.
                s.setStrokeThickness(9);
                s.selectTool(DrawingTool::marker);
                s.selectTool(DrawingTool::pen);
            },
            {"size", "tool", "size", "selected", "tool", "size", "selected"}},
        {"the same tool", [](DrawingState& s) { s.selectTool(DrawingTool::pen); }, {"selected"}},
        {"a colour twice",
            [](DrawingState& s) {
                // Only the first call changes the colour, so only one name is logged.
                s.setSelectedColor(Qt::green);
                s.setSelectedColor(Qt::green);
            },
            {"colour"}},
        {"a size twice",
            [](DrawingState& s) {
                s.setStrokeThickness(5);
                s.setStrokeThickness(5);
            },
            {"size"}},
        {"fill twice",
            [](DrawingState& s) {
                s.setIsFilled(true);
                s.setIsFilled(true);
            },
            {"fill"}},
    };
    // A fresh state per case keeps each case's starting tool and values independent of the others.
    for (const auto& c : cases) {
        InMemoryPreferences prefs;
        ManualScheduler clock;
        DrawingState state(prefs, clock);
        SignalLog log(state);
        c.act(state);
        EXPECT_EQ(log.names, c.expected) << c.what;
    }
}

TEST(ToolSettings, AssistanceIsReadAgainOnlyAfterThePreferencesChanged)
{
    InMemoryPreferences prefs;
    ToolSettings tools(prefs);
    // Snapping is off, so the point comes back unchanged.
    EXPECT_EQ(tools.assistance().snapped({13, 27}), QPointF(13, 27)) << "snapping is off by default";

    prefs.setBool(QStringLiteral("snapToGrid"), true);
    prefs.setDouble(QStringLiteral("gridSize"), 10);
    const DrawingAssistance& assist = tools.assistance();
    // With a grid of 10, each coordinate goes to its nearest multiple: 13 becomes 10 and 27
    // becomes 30.
    EXPECT_EQ(assist.snapped({13, 27}), QPointF(10, 30));
    // Both reads fall at the same preferences revision, so they return the same object rather than
    // a new one.
    EXPECT_EQ(&tools.assistance(), &assist);
    EXPECT_EQ(tools.assistance().revision, prefs.revision());

    prefs.setDouble(QStringLiteral("gridSize"), -4); // out of range: the standard 20
    // With the grid of 20, 13 and 27 both go to the nearest multiple, 20.
    EXPECT_EQ(tools.assistance().snapped({13, 27}), QPointF(20, 20));
    prefs.setBool(QStringLiteral("straightLineAssist"), true);
    EXPECT_TRUE(tools.assistance().straightLineAssist);
}

} // namespace
