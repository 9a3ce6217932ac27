/*
 * Tests how a drawing state turns pointer input into elements, snapshots, saves and signals,
 * driving startDrawing, continueDrawing and finishStroke mostly through the fixture's draw helper.
 * Each test runs against in-memory preferences, a manual clock whose advance runs deferred work,
 * and a fake store that counts saves. Parameterised suites cover startup preferences, the fields
 * each tool puts on its element, and grid snapping. Other tests cover straight-line assist, cached
 * preference reads, text elements, per-tool sizes and the laser pointer's timed removal.
 */
#include "DrawingStateFixture.h"

#include "state/ColorHex.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

using Strokes = DrawingStateTest;

// A fresh state already holds one empty snapshot, which is why canUndo is true before anything has
// been drawn.
TEST_F(Strokes, NewStateHasTheStandardToolColourSizeAndOneEmptySnapshot)
{
    EXPECT_EQ(state->selectedTool(), DrawingTool::pen);
    EXPECT_EQ(toHex(state->selectedColor()), QStringLiteral("#F4644D"));
    EXPECT_EQ(state->strokeThickness(), 3.0);
    EXPECT_TRUE(state->elements().isEmpty());
    ASSERT_EQ(state->undoStack().size(), 1);
    EXPECT_TRUE(state->undoStack().first().isEmpty());
    EXPECT_TRUE(state->redoStack().isEmpty());
    EXPECT_TRUE(state->canUndo());
    EXPECT_FALSE(state->canRedo());
    EXPECT_FALSE(state->isDrawing());
}

// An empty optional leaves that preference unwritten, so the state finds the key absent; name
// becomes the test's suffix.
struct StartupPrefsCase {
    const char* name;
    std::optional<PreferenceValue> penColor;
    std::optional<PreferenceValue> thickness;
    const char* expectedHex;
    double expectedThickness;
};

class StartupPreferences : public ::testing::TestWithParam<StartupPrefsCase> { };

TEST_P(StartupPreferences, FallBackToTheStandardsOnOddValues)
{
    const StartupPrefsCase& c = GetParam();
    InMemoryPreferences prefs;
    ManualScheduler clock;
    if (c.penColor)
        prefs.setValue(QStringLiteral("defaultPenColor"), *c.penColor);
    if (c.thickness)
        prefs.setValue(QStringLiteral("defaultThickness"), *c.thickness);
    // Built only after the preferences are written, since the expected colour and size are those
    // the state starts with.
    const DrawingState state(prefs, clock);
    EXPECT_EQ(toHex(state.selectedColor()), QString::fromLatin1(c.expectedHex));
    EXPECT_EQ(state.strokeThickness(), c.expectedThickness);
}

// Colour and size fall back independently: a bad size still keeps a stored colour, and a bad
// colour keeps a stored size; here each odd case leaves the other key absent, so both expect the
// standard pair.
INSTANTIATE_TEST_SUITE_P(Cases, StartupPreferences,
    ::testing::Values(StartupPrefsCase{"absent", std::nullopt, std::nullopt, "#F4644D", 3},
        StartupPrefsCase{"stored", QStringLiteral("#112233"), 7.5, "#112233", 7.5},
        StartupPrefsCase{"fiveDigitColour", QStringLiteral("#ABCDE"), std::nullopt, "#F4644D", 3},
        StartupPrefsCase{"colourOfWrongType", true, std::nullopt, "#F4644D", 3},
        StartupPrefsCase{"negativeSize", std::nullopt, -2.0, "#F4644D", 3},
        StartupPrefsCase{"zeroSize", std::nullopt, 0.0, "#F4644D", 3},
        StartupPrefsCase{"sizeAsText", std::nullopt, QStringLiteral("8"), "#F4644D", 3},
        // Hand-edited sizes outside the settings' range would make every stroke invisible.
        StartupPrefsCase{"hugeSize", std::nullopt, 1e308, "#F4644D", 3},
        StartupPrefsCase{"tinySize", std::nullopt, 1e-300, "#F4644D", 3},
        StartupPrefsCase{"nanSize", std::nullopt, std::numeric_limits<double>::quiet_NaN(), "#F4644D", 3},
        StartupPrefsCase{"infiniteSize", std::nullopt, std::numeric_limits<double>::infinity(), "#F4644D", 3}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

// Traces one stroke end to end while an earlier stroke stays first, so the preview must always sit
// last.
TEST_F(Strokes, StrokeLifecycleKeepsThePreviewOnTopWithAFreshIdPerPoint)
{
    draw({{0, 0}, {1, 1}});
    const QUuid first = state->elements().first()->id;

    state->startDrawing({10, 10});
    EXPECT_TRUE(state->isDrawing());
    // Three snapshots: the initial empty one, one from the first stroke's start and one from this
    // start, so startDrawing, not finishStroke, takes the snapshot.
    EXPECT_EQ(state->undoStack().size(), 3);
    EXPECT_EQ(state->elements().size(), 1) << "no element before the second point";
    EXPECT_FALSE(state->tempElementID().has_value());

    QSet<QUuid> previewIds;
    // After i continue calls the preview holds the start plus i points, e.g. i = 5 gives 6.
    for (int i = 1; i <= 5; ++i) {
        state->continueDrawing({10.0 + i, 10});
        ASSERT_EQ(state->elements().size(), 2);
        const DrawingElement& preview = state->elements().last();
        ASSERT_EQ(state->tempElementID(), preview->id);
        EXPECT_EQ(preview->points, state->currentStroke());
        EXPECT_EQ(preview->points.size(), i + 1);
        previewIds.insert(preview->id);
        // Preview ids are version-4 random UUIDs of the DCE variant.
        EXPECT_EQ(preview->id.version(), QUuid::Random);
        EXPECT_EQ(preview->id.variant(), QUuid::DCE);
    }
    // Five distinct ids show every continue replaces the preview with a new element rather than
    // updating it in place.
    EXPECT_EQ(previewIds.size(), 5);
    EXPECT_EQ(state->elements().first()->id, first);

    state->finishStroke();
    EXPECT_FALSE(state->isDrawing());
    EXPECT_TRUE(state->currentStroke().isEmpty());
    EXPECT_FALSE(state->tempElementID().has_value());
    ASSERT_EQ(state->elements().size(), 2);
    const DrawingElement& done = state->elements().last();
    EXPECT_FALSE(previewIds.contains(done->id)) << "the final element gets an id of its own";
    EXPECT_EQ(done->points.size(), 6);
    EXPECT_EQ(done->points.last(), QPointF(15, 10));
    // The clock was never advanced, so the finished element's time is simply the clock's current
    // time.
    EXPECT_EQ(done->timestamp, clock.now());
}

// Each element takes the clock's time at the call that made it: the first preview reads start +
// 1234 ms, the second start + 3234 ms, the finished element start + 4234 ms.
TEST_F(Strokes, PreviewAndFinalElementCarryTheTimeOfTheirPoint)
{
    state->startDrawing({0, 0});
    clock.advance(std::chrono::milliseconds(1234));
    state->continueDrawing({1, 1});
    EXPECT_EQ(state->elements().last()->timestamp, clock.now());
    clock.advance(std::chrono::seconds(2));
    state->continueDrawing({2, 2});
    EXPECT_EQ(state->elements().last()->timestamp, clock.now());
    clock.advance(std::chrono::seconds(1));
    state->finishStroke();
    EXPECT_EQ(state->elements().last()->timestamp, clock.now());
}

// finishStroke still makes an element when no continue ever came, holding just the pressed point.
TEST_F(Strokes, PressWithoutMotionGivesOnePointElement)
{
    draw({{4, 5}});
    ASSERT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->elements().first()->points, QList<QPointF>{QPointF(4, 5)});
}

// Continue and finish without a start must not snapshot, signal or save.
TEST_F(Strokes, CallsOutsideAStrokeChangeNothing)
{
    QSignalSpy changes(state.get(), &DrawingState::elementsChanged);
    state->continueDrawing({1, 1});
    state->finishStroke();
    EXPECT_TRUE(state->elements().isEmpty());
    EXPECT_EQ(state->undoStack().size(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store.saveCount, 0);
}

// The second start adds no snapshot (two stays: initial plus the first start) and does not move
// the stroke's origin.
TEST_F(Strokes, SecondStartDuringAStrokeIsIgnored)
{
    state->startDrawing({0, 0});
    state->continueDrawing({1, 1});
    state->startDrawing({50, 50});
    EXPECT_EQ(state->undoStack().size(), 2);
    EXPECT_EQ(state->currentStroke(), (QList<QPointF>{{0, 0}, {1, 1}}));
    state->finishStroke();
    EXPECT_EQ(state->elements().first()->points.first(), QPointF(0, 0));
}

// One saved element, not two: the undo removed the first stroke before the second was drawn.
TEST_F(Strokes, FinishingEmptiesTheRedoStackAndSaves)
{
    draw({{0, 0}, {1, 1}});
    state->undo();
    ASSERT_EQ(state->redoStack().size(), 1);
    const int saves = store.saveCount;
    draw({{5, 5}, {6, 6}});
    EXPECT_TRUE(state->redoStack().isEmpty());
    EXPECT_EQ(store.saveCount, saves + 1) << "only the finish saves, not start or continue";
    EXPECT_EQ(store.lastSaved.size(), 1);
}

// kinds drains the spy on each call, so each check sees only the signals raised since the previous
// check.
TEST_F(Strokes, ElementsChangedSaysWhatKindOfChangeHappened)
{
    QSignalSpy changes(state.get(), &DrawingState::elementsChanged);
    auto kinds = [&] {
        QList<ElementsChange> list;
        for (const auto& args : changes)
            list.append(args.at(0).value<ElementsChange>());
        changes.clear();
        return list;
    };
    state->startDrawing({0, 0});
    EXPECT_TRUE(kinds().isEmpty());
    state->continueDrawing({1, 1});
    state->continueDrawing({2, 2});
    EXPECT_EQ(kinds(), (QList<ElementsChange>{ElementsChange::previewChanged, ElementsChange::previewChanged}));
    state->finishStroke();
    EXPECT_EQ(kinds(), QList<ElementsChange>{ElementsChange::appended});
    state->addTextElement({5, 5}, QStringLiteral("Hi"));
    EXPECT_EQ(kinds(), QList<ElementsChange>{ElementsChange::appended});
    state->undo();
    EXPECT_EQ(kinds(), QList<ElementsChange>{ElementsChange::replaced});
}

// ---- Elements per tool

struct ToolElementCase {
    // tool and filledFlag are what the test sets; the rest is what the finished element must
    // carry, an empty optional meaning the field stays unset.
    DrawingTool tool;
    bool filledFlag;
    double opacity;
    std::optional<double> blurRadius;
    std::optional<double> glowIntensity;
    std::optional<TextureType> texture;
    std::optional<double> animationSpeed;
    bool isFilled;
};

class ToolElements : public DrawingStateTest, public ::testing::WithParamInterface<ToolElementCase> { };

TEST_P(ToolElements, CarryThePerToolFields)
{
    const ToolElementCase& c = GetParam();
    state->selectTool(c.tool);
    // Blur brush strokes use thickness 6 and the laser 4; the table's blurRadius 12 and
    // glowIntensity 6 are the values expected at those sizes.
    state->setStrokeThickness(c.tool == DrawingTool::laserPointer ? 4 : 6);
    state->setIsFilled(c.filledFlag);
    state->setSelectedColor(Qt::blue);
    draw({{0, 0}, {10, 10}});
    ASSERT_EQ(state->elements().size(), 1);
    const DrawingElement& e = state->elements().first();
    EXPECT_EQ(e->tool, c.tool);
    EXPECT_EQ(e->color, QColor(Qt::blue));
    EXPECT_EQ(e->opacity, c.opacity);
    EXPECT_EQ(e->blurRadius, c.blurRadius);
    EXPECT_EQ(e->glowIntensity, c.glowIntensity);
    EXPECT_EQ(e->textureType, c.texture);
    EXPECT_EQ(e->animationSpeed, c.animationSpeed);
    EXPECT_EQ(e->isFilled, c.isFilled);
    EXPECT_FALSE(e->text.has_value());
}

// Only ellipse and diamond keep isFilled when it is set; pen, arrow and line are drawn with the
// flag on yet must come out unfilled.
INSTANTIATE_TEST_SUITE_P(Tools, ToolElements,
    ::testing::Values(ToolElementCase{DrawingTool::pen, true, 1.0, {}, {}, {}, {}, false},
        ToolElementCase{DrawingTool::highlighter, false, 0.4, {}, {}, {}, {}, false},
        ToolElementCase{DrawingTool::marker, false, 0.8, {}, {}, TextureType::marker, {}, false},
        ToolElementCase{DrawingTool::blurBrush, false, 0.6, 12.0, {}, {}, {}, false},
        ToolElementCase{DrawingTool::laserPointer, false, 1.0, {}, 6.0, {}, 1.0, false},
        ToolElementCase{DrawingTool::ellipse, true, 1.0, {}, {}, {}, {}, true},
        ToolElementCase{DrawingTool::rectangle, false, 1.0, {}, {}, {}, {}, false},
        ToolElementCase{DrawingTool::diamond, true, 1.0, {}, {}, {}, {}, true},
        ToolElementCase{DrawingTool::arrow, true, 1.0, {}, {}, {}, {}, false},
        ToolElementCase{DrawingTool::line, true, 1.0, {}, {}, {}, {}, false}),
    [](const auto& tpi) {
        // Names are the tool's raw value, with WhileFilled added for rows that turn the fill flag
        // on.
        return rawValue(tpi.param.tool).toStdString() + (tpi.param.filledFlag ? "WhileFilled" : "");
    });

// Only the blur brush's finish announces applyBlurEffect, passing the finished element itself, as
// its id shows.
TEST_F(Strokes, BlurBrushStrokeAnnouncesApplyBlurEffectWithTheElement)
{
    QList<QUuid> seen;
    QObject::connect(state.get(), &DrawingState::applyBlurEffect, [&](const DrawingElement& e) { seen.append(e->id); });
    draw(DrawingTool::pen, {{0, 0}, {1, 1}});
    EXPECT_TRUE(seen.isEmpty());
    draw(DrawingTool::blurBrush, {{0, 0}, {1, 1}});
    EXPECT_EQ(seen, QList<QUuid>{state->elements().last()->id});
}

// ---- Drawing assistance

struct SnapCase {
    // An empty gridSize leaves the preference absent, so the standard grid applies.
    const char* name;
    std::optional<double> gridSize;
    QPointF in;
    QPointF out;
};

class GridSnapping : public DrawingStateTest, public ::testing::WithParamInterface<SnapCase> { };

// The start point (3, 4) is off any grid, so an unchanged first point proves only continued points
// snap.
TEST_P(GridSnapping, RoundsHalvesAwayFromZero)
{
    const SnapCase& c = GetParam();
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    if (c.gridSize)
        prefs.setDouble(QStringLiteral("gridSize"), *c.gridSize);
    state->startDrawing({3, 4});
    state->continueDrawing(c.in);
    EXPECT_EQ(state->currentStroke().first(), QPointF(3, 4)) << "the first point is never snapped";
    EXPECT_EQ(state->currentStroke().last(), c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridSnapping,
    ::testing::Values(SnapCase{"down", 25.0, {37, 12}, {25, 0}}, SnapCase{"halvesUp", 25.0, {37.5, 12.5}, {50, 25}},
        SnapCase{"negativeHalves", 25.0, {-37.5, -12.5}, {-50, -25}}, SnapCase{"zeroGrid", 0.0, {31, 29}, {40, 20}},
        SnapCase{"negativeGrid", -5.0, {9, 11}, {0, 20}}, SnapCase{"absentGrid", std::nullopt, {10, 30}, {20, 40}},
        SnapCase{"infiniteGrid", std::numeric_limits<double>::infinity(), {31, 29}, {40, 20}},
        // Outside the settings' 10 to 50 the grid is the standard one, not one that throws
        // strokes far away.
        SnapCase{"hugeGrid", 1e308, {31, 29}, {40, 20}}, SnapCase{"belowTheRange", 5.0, {9, 11}, {0, 20}},
        SnapCase{"topOfTheRange", 50.0, {74, 76}, {50, 100}}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

// Mid-stroke the last element is the preview, so the same expectation is checked on the stroke,
// the preview and the finished element.
TEST_F(Strokes, StraightLineAssistKeepsStartAndLatestEnd)
{
    prefs.setBool(QStringLiteral("straightLineAssist"), true);
    const QList<QPointF> path{{1, 1}, {12, 7}, {33, 18}, {47, 52}};
    // Every tool in kDrawingTools is tried; each pass finishes its stroke, so last() is always
    // that pass's element.
    for (const DrawingToolInfo& info : kDrawingTools) {
        SCOPED_TRACE(info.rawValue.data());
        state->selectTool(info.tool);
        state->startDrawing(path.first());
        for (qsizetype i = 1; i < path.size(); ++i)
            state->continueDrawing(path.at(i));
        const QList<QPointF> expected = info.straightLineAssist ? QList<QPointF>{path.first(), path.last()} : path;
        EXPECT_EQ(state->currentStroke(), expected);
        EXPECT_EQ(state->elements().last()->points, expected);
        state->finishStroke();
        EXPECT_EQ(state->elements().last()->points, expected);
    }
}

// With both aids on, (61, 88) snaps on grid 25 to (50, 100): 2.44 rounds to 2, 3.52 to 4; the
// start (7, 9) stays raw.
TEST_F(Strokes, StraightLineWithSnappingKeepsTheRawStart)
{
    prefs.setBool(QStringLiteral("straightLineAssist"), true);
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    prefs.setDouble(QStringLiteral("gridSize"), 25);
    state->selectTool(DrawingTool::rectangle);
    state->startDrawing({7, 9});
    for (QPointF p : {QPointF(20, 20), QPointF(40, 40), QPointF(61, 88)})
        state->continueDrawing(p);
    EXPECT_EQ(state->currentStroke(), (QList<QPointF>{{7, 9}, {50, 100}}));
    EXPECT_EQ(state->elements().last()->points, state->currentStroke());
}

// The first (11, 11) stays raw; after snapping turns on it becomes (20, 20); with assist also on
// (29, 31) becomes (20, 40), 1.45 and 1.55 times 20, and replaces every point after the start.
TEST_F(Strokes, AssistancePreferencesAreReadAfreshForEveryPoint)
{
    state->selectTool(DrawingTool::line);
    state->startDrawing({0, 0});
    state->continueDrawing({11, 11});
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    state->continueDrawing({11, 11});
    prefs.setBool(QStringLiteral("straightLineAssist"), true);
    state->continueDrawing({29, 31});
    // With both turned off, (29, 31) is simply appended to the stroke the assist left behind.
    EXPECT_EQ(state->currentStroke(), (QList<QPointF>{{0, 0}, {20, 40}}));
    prefs.setBool(QStringLiteral("snapToGrid"), false);
    prefs.setBool(QStringLiteral("straightLineAssist"), false);
    state->continueDrawing({29, 31});
    EXPECT_EQ(state->currentStroke(), (QList<QPointF>{{0, 0}, {20, 40}, {29, 31}}));
    EXPECT_EQ(state->elements().last()->points, state->currentStroke());
}

// Counts what the drawing asks the store, to show what a stroke's points cost it.
class CountingPreferences final : public Preferences {
public:
    // Counts every read; reads is mutable because storedValue is const.
    std::optional<PreferenceValue> storedValue(const QString& key) const override
    {
        ++reads;
        return values.value(key, std::nullopt);
    }
    void setValue(const QString& key, const PreferenceValue& value) override
    {
        values.insert(key, value);
        // The test below expects a change made this way to make the state read the store again on
        // its next point.
        noteChange();
    }
    void removeValue(const QString& key) override
    {
        values.remove(key);
        noteChange();
    }

    QHash<QString, std::optional<PreferenceValue>> values;
    mutable int reads = 0;
};

// Reads are zeroed after the first snapped point, so any later read would come from the 198 points
// that follow.
TEST(StrokePreferences, PointsReadTheStoreOnlyAfterItChanged)
{
    CountingPreferences prefs;
    ManualScheduler clock;
    prefs.setBool(QStringLiteral("snapToGrid"), true);
    DrawingState state(prefs, clock);
    state.startDrawing({0, 0});
    state.continueDrawing({1, 1});
    prefs.reads = 0;
    for (int i = 2; i < 200; ++i)
        state.continueDrawing({i * 3.0, 7});
    EXPECT_EQ(prefs.reads, 0) << "198 points, the store unchanged";
    // The last point, (597, 7), gives 29.85 and 0.35 on the grid of 20, rounding to (600, 0).
    EXPECT_EQ(state.currentStroke().last(), QPointF(600, 0)) << "snapped to the standard 20-point grid";

    prefs.setDouble(QStringLiteral("gridSize"), 50);
    state.continueDrawing({130, 80});
    EXPECT_GT(prefs.reads, 0);
    // On grid 50, (130, 80) gives 2.6 and 1.6, rounding to (150, 100).
    EXPECT_EQ(state.currentStroke().last(), QPointF(150, 100)) << "the new grid, from the next point on";
    const int afterChange = prefs.reads;
    state.continueDrawing({140, 80});
    // Once re-read, the state goes back to its cached values, so one more point adds no reads.
    EXPECT_EQ(prefs.reads, afterChange);
}

// Arrow strokes of three points keep all three unless straight-line assist is on, which cuts them
// to start and end.
TEST_F(Strokes, RegisteredDefaultTurnsAbsentStraightLineAssistOn)
{
    state->selectTool(DrawingTool::arrow);
    draw({{0, 0}, {5, 5}, {9, 9}});
    EXPECT_EQ(state->elements().last()->points.size(), 3) << "absent and unregistered reads off";

    prefs.registerDefaults({{QStringLiteral("straightLineAssist"), true}});
    draw({{0, 0}, {5, 5}, {9, 9}});
    EXPECT_EQ(state->elements().last()->points.size(), 2);

    prefs.setBool(QStringLiteral("straightLineAssist"), false);
    draw({{0, 0}, {5, 5}, {9, 9}});
    EXPECT_EQ(state->elements().last()->points.size(), 3) << "a stored value beats the default";
}

// ---- Text

TEST_F(Strokes, TextElementKeepsTheUntrimmedText)
{
    // The earlier stroke and undo leave a redo entry, so the text must both add a snapshot and
    // clear redo.
    state->setStrokeThickness(5);
    state->setIsFilled(true);
    draw({{0, 0}, {1, 1}});
    state->undo();
    const int snapshots = state->undoStack().size();
    state->addTextElement({30, 40}, QStringLiteral("  Hi  "));
    EXPECT_EQ(state->undoStack().size(), snapshots + 1);
    EXPECT_TRUE(state->redoStack().isEmpty());
    ASSERT_EQ(state->elements().size(), 1);
    const DrawingElement& e = state->elements().first();
    EXPECT_EQ(e->tool, DrawingTool::text);
    EXPECT_EQ(e->text, QStringLiteral("  Hi  "));
    EXPECT_EQ(e->points, QList<QPointF>{QPointF(30, 40)});
    // Text takes the current thickness, yet opacity 1 and unfilled even though fill was set on.
    EXPECT_EQ(e->thickness, 5);
    EXPECT_EQ(e->opacity, 1.0);
    EXPECT_FALSE(e->isFilled);
    EXPECT_EQ(store.lastSaved.size(), 1);
}

TEST_F(Strokes, BlankTextAddsNothing)
{
    // Whitespace-only and null strings both count as blank: no element, snapshot or save.
    for (const QString& blank : {QStringLiteral("   "), QString(), QStringLiteral("\n\t \r\n")}) {
        state->addTextElement({1, 1}, blank);
        EXPECT_TRUE(state->elements().isEmpty());
        EXPECT_EQ(state->undoStack().size(), 1);
        EXPECT_EQ(store.saveCount, 0);
    }
}

// ---- Tools and sizes

TEST_F(Strokes, EachToolRemembersItsOwnSize)
{
    // Marker was never used, so it reads the standard 3 rather than the pen's 5.
    state->setStrokeThickness(5);
    state->selectTool(DrawingTool::marker);
    EXPECT_EQ(state->strokeThickness(), 3);
    state->setStrokeThickness(8);
    state->selectTool(DrawingTool::pen);
    EXPECT_EQ(state->strokeThickness(), 5);
    state->selectTool(DrawingTool::marker);
    EXPECT_EQ(state->strokeThickness(), 8);
    // Reselecting the current tool leaves its size as it is.
    state->selectTool(DrawingTool::marker);
    EXPECT_EQ(state->strokeThickness(), 8);
}

// A tool's first selection reads the defaultThickness preference; an invalid -1 falls back to 3.
TEST_F(Strokes, NeverUsedToolTakesTheDefaultThicknessPreference)
{
    prefs.setDouble(QStringLiteral("defaultThickness"), 6);
    state->selectTool(DrawingTool::highlighter);
    EXPECT_EQ(state->strokeThickness(), 6);
    prefs.setDouble(QStringLiteral("defaultThickness"), -1);
    state->selectTool(DrawingTool::line);
    EXPECT_EQ(state->strokeThickness(), 3);
}

// toolChanged fires on every selection, even a repeat, while selectedToolChanged fires only when
// the tool really changes.
TEST_F(Strokes, SelectToolAnnouncesToolChangedEveryTimeAndLeavesTheStrokeAlone)
{
    QList<DrawingTool> posted;
    QObject::connect(state.get(), &DrawingState::toolChanged, [&](DrawingTool tool) { posted.append(tool); });
    QSignalSpy toolSignals(state.get(), &DrawingState::selectedToolChanged);
    state->setSelectedElementIDs({QUuid::createUuid()});
    state->startDrawing({0, 0});
    state->selectTool(DrawingTool::eraser);
    state->selectTool(DrawingTool::eraser);
    EXPECT_EQ(posted, (QList<DrawingTool>{DrawingTool::eraser, DrawingTool::eraser}));
    EXPECT_EQ(toolSignals.count(), 1);
    // Changing tool mid-stroke neither ends the stroke nor clears the selected ids.
    EXPECT_TRUE(state->isDrawing());
    EXPECT_EQ(state->selectedElementIDs().size(), 1);
}

// ---- Laser pointer

TEST_F(Strokes, LaserStrokeDisappearsAfterItsLifetimeWithoutAnUndoStep)
{
    // The laser is gone at 3500 ms after its finish, not one millisecond earlier.
    draw(DrawingTool::laserPointer, {{0, 0}, {9, 9}});
    ASSERT_EQ(state->elements().size(), 1);
    const int snapshots = state->undoStack().size();
    const int saves = store.saveCount;
    QSignalSpy changes(state.get(), &DrawingState::elementsChanged);

    clock.advance(std::chrono::milliseconds(3499));
    EXPECT_EQ(state->elements().size(), 1);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(state->elements().isEmpty());
    // Its removal takes no snapshot and causes no save, raising only a single replaced signal.
    EXPECT_EQ(state->undoStack().size(), snapshots) << "the snapshot of the laser's start stays";
    EXPECT_EQ(store.saveCount, saves);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<ElementsChange>(), ElementsChange::replaced);
}

TEST_F(Strokes, LaserRemovalLeavesOtherElementsAndTheRedoStackAlone)
{
    draw(DrawingTool::pen, {{0, 0}, {1, 1}});
    draw(DrawingTool::laserPointer, {{0, 0}, {9, 9}});
    draw(DrawingTool::pen, {{2, 2}, {3, 3}});
    state->undo();
    ASSERT_EQ(state->redoStack().size(), 1);
    // Advancing by the lifetime removes the laser without touching the redo entry from the undone
    // pen stroke.
    clock.advance(std::chrono::milliseconds(DrawingState::kLaserLifetimeMs));
    EXPECT_EQ(state->redoStack().size(), 1);
    ASSERT_EQ(state->elements().size(), 1);
    EXPECT_EQ(state->elements().first()->tool, DrawingTool::pen);
}

// Passes deferred work on to the fixture's clock and counts the work that runs.
class RunCountingScheduler final : public Scheduler {
public:
    // Wraps the fixture's manual clock so advancing it still runs the work, while ran counts each
    // deferred job that executes.
    explicit RunCountingScheduler(ManualScheduler& clock)
        : m_clock(clock)
    {
    }
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override
    {
        // The count goes up before the work runs, so ran counts every job that fired.
        m_clock.after(delay, context, [this, work = std::move(work)] {
            ++ran;
            work();
        });
    }
    QDateTime now() const override { return m_clock.now(); }
    qint64 monotonicMs() const override { return m_clock.monotonicMs(); }

    int ran = 0;

private:
    ManualScheduler& m_clock;
};

TEST_F(Strokes, PendingLaserRemovalIsDroppedWithTheState)
{
    RunCountingScheduler counting(clock);
    // Replaces the fixture's state with one scheduling through the counting wrapper; no store is
    // attached to it.
    state = std::make_unique<DrawingState>(prefs, counting);
    // A state that lives sees its laser's removal run...
    draw(DrawingTool::laserPointer, {{0, 0}, {9, 9}});
    clock.advance(std::chrono::seconds(5));
    ASSERT_EQ(counting.ran, 1);
    ASSERT_TRUE(state->elements().isEmpty());
    // ...one that is gone must not: the removal would touch the destroyed state.
    draw(DrawingTool::laserPointer, {{0, 0}, {9, 9}});
    // The second laser's removal is queued when the state is destroyed.
    ASSERT_EQ(clock.pendingCount(), 1);
    state.reset();
    clock.advance(std::chrono::seconds(5));
    // ran stays 1 and the queue empties, so the pending removal was dropped, not run.
    EXPECT_EQ(counting.ran, 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// A snapshot taken while a laser lives holds it; undo and redo must not bring it back.
TEST_F(Strokes, UndoAndRedoNeverBringBackALaser)
{
    draw(DrawingTool::laserPointer, {{0, 0}, {9, 9}});
    draw(DrawingTool::pen, {{20, 20}, {30, 30}}); // its snapshot holds the laser
    clock.advance(std::chrono::milliseconds(DrawingState::kLaserLifetimeMs));
    ASSERT_EQ(state->elements().size(), 1);

    auto hasLaser = [&] {
        for (const DrawingElement& e : state->elements())
            if (e->tool == DrawingTool::laserPointer)
                return true;
        return false;
    };
    // Undoing to the pen stroke's start snapshot, which held the laser, must still show no laser,
    // not even to hit testing at its path.
    state->undo();
    EXPECT_FALSE(hasLaser());
    EXPECT_FALSE(state->hitTest({5, 5}, 12).has_value());
    state->redo();
    EXPECT_FALSE(hasLaser());
    EXPECT_EQ(state->elements().size(), 1);
    // Two undos and two redos walk through every snapshot back to the latest, and none restores
    // the laser.
    state->undo();
    state->undo();
    state->redo();
    state->redo();
    EXPECT_FALSE(hasLaser());
}

} // namespace

// Changing tool mid-stroke leaves the stroke as the tool it started with, opacity 0.4 included;
// only the next stroke uses the new tool.
TEST_F(Strokes, StrokeKeepsTheToolItBeganWith)
{
    state->selectTool(DrawingTool::highlighter);
    state->startDrawing({0, 0});
    state->continueDrawing({10, 0});
    state->selectTool(DrawingTool::select);
    state->continueDrawing({20, 0});
    EXPECT_EQ(state->elements().last()->tool, DrawingTool::highlighter);
    state->finishStroke();
    EXPECT_EQ(state->elements().last()->tool, DrawingTool::highlighter);
    EXPECT_DOUBLE_EQ(state->elements().last()->opacity, 0.4);
    state->selectTool(DrawingTool::pen);
    draw({{0, 10}, {5, 10}});
    EXPECT_EQ(state->elements().last()->tool, DrawingTool::pen);
}
