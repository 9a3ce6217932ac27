/*
 * Checks the drawing-tool catalogue against the code that uses it. Raw texts must round-trip in
 * declaration order and reject near misses, and each tool must have its own title and hash. Each
 * row of kDrawingTools is then compared with what a drag, the laser's lifetime and a hit test
 * actually do. Each row-driven test reads a few fields of DrawingToolInfo, so a wrong row fails
 * under that tool's name through SCOPED_TRACE. Texture raw values get the same round-trip check by
 * enum position.
 */
#include "state/DrawingTool.h"

#include "DrawingStateFixture.h"
#include "state/AnnotationFile.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(DrawingTool, RawValuesRoundTripInDeclarationOrder)
{
    // The list order is the expected order of allDrawingTools(). Index i must give the i-th raw
    // text, and that text must map back to the same tool.
    const QStringList expected{"pen", "highlighter", "eraser", "marker", "blurBrush", "laserPointer", "dotPen",
        "cutMove", "rectangle", "ellipse", "triangle", "diamond", "arrow", "line", "text", "stamp", "magnifier",
        "spotlight", "select", "cursor"};
    ASSERT_EQ(allDrawingTools().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const DrawingTool tool = allDrawingTools().at(i);
        EXPECT_EQ(rawValue(tool), expected.at(i));
        EXPECT_EQ(drawingToolFromRawValue(expected.at(i)), tool);
    }
}

TEST(DrawingTool, OtherTextsAreNoTool)
{
    // Matching is exact. Each of these gives no tool: a changed letter case, a space at either
    // end, a shortened name, an embedded space, the four-character string built from "pen\0" with
    // its trailing NUL, and the empty string.
    for (const QString& text : {QStringLiteral("Pen"), QStringLiteral("pen "), QStringLiteral(" pen"),
             QStringLiteral("PEN"), QString(), QStringLiteral("laser"), QStringLiteral("laserpointer"),
             QString::fromUtf8("pen\0", 4), QStringLiteral("Blur Brush")})
        EXPECT_FALSE(drawingToolFromRawValue(text).has_value()) << text.toStdString();
    EXPECT_EQ(drawingToolFromRawValue(QStringLiteral("laserPointer")), DrawingTool::laserPointer);
}

TEST(DrawingTool, TextsOfSomeTools)
{
    EXPECT_EQ(displayName(DrawingTool::cutMove), QStringLiteral("Cut & Move"));
    EXPECT_EQ(systemImage(DrawingTool::laserPointer), QStringLiteral("laser.burst"));
    EXPECT_EQ(description(DrawingTool::cursor), QStringLiteral("Click through to apps behind the overlay"));
    QSet<QString> names;
    for (DrawingTool tool : allDrawingTools())
        names.insert(displayName(tool));
    // Collecting the titles in a set collapses duplicates, so a size equal to kDrawingToolCount
    // means no two tools share a title.
    EXPECT_EQ(names.size(), qsizetype(kDrawingToolCount)) << "every tool has its own title";
}

// The tool's row at work: one three-point drag with each tool, the straight-line assist on and
// the fill on or off, then its element and what the annotation file keeps of it.
TEST_F(DrawingStateTest, EachToolsDragMakesTheElementItsRowDescribes)
{
    // With the assist on, a tool whose row allows it straightens the drag, and any other tool
    // keeps all three points; the points check below tells the two apart.
    prefs.setBool(QStringLiteral("straightLineAssist"), true);
    const QList<QPointF> ends{{0, 0}, {80, 60}};
    for (const bool fillOn : {true, false}) {
        // Fill is set before each pass over the rows, and an element is filled only when fill is
        // on and its row marks the tool fillable.
        state->setIsFilled(fillOn);
        for (const DrawingToolInfo& info : kDrawingTools) {
            SCOPED_TRACE(rawValue(info.tool).toStdString() + (fillOn ? " filled" : " outlined"));
            state->selectTool(info.tool);
            state->setStrokeThickness(6); // each tool keeps a size of its own
            draw({{0, 0}, {40, 10}, {80, 60}});
            ASSERT_FALSE(state->elements().isEmpty());
            const DrawingElement element = state->elements().constLast();
            ASSERT_EQ(element->tool, info.tool);
            // The drag ends at (80, 60), so a straightened element holds just (0,0) and (80,60),
            // while one left alone still holds the middle point (40,10).
            EXPECT_EQ(element->points == ends, info.straightLineAssist) << "the assist keeps only the ends";
            EXPECT_EQ(element->isFilled, fillOn && info.fillable);
            EXPECT_EQ(element->opacity, info.opacity);
            // Encoding a one-element list to the empty JSON array "[]" means the file keeps
            // nothing of that element, which must match the row's saved flag being false.
            EXPECT_EQ(AnnotationFile::encode({element}) == QByteArray("[]"), !info.saved);
            // Each extra is checked from both sides: the marker texture, the blur radius 12, and
            // the glow 9 with speed 1 must appear only on tools whose row names that extra.
            const ElementExtra extra = info.extra;
            EXPECT_EQ(element->textureType == TextureType::marker, extra == ElementExtra::markerTexture);
            EXPECT_EQ(element->blurRadius == 12.0, extra == ElementExtra::blurRadius);
            EXPECT_EQ(element->glowIntensity == 9.0, extra == ElementExtra::laserGlow);
            EXPECT_EQ(element->animationSpeed == 1.0, extra == ElementExtra::laserGlow);
        }
    }
}

// A fading tool's stroke leaves the drawing by itself; only the laser's does: any other tool's
// stays, as would work the presenter meant to keep.
TEST_F(DrawingStateTest, OnlyTheLasersStrokesFadeAway)
{
    for (const DrawingToolInfo& info : kDrawingTools) {
        SCOPED_TRACE(rawValue(info.tool).toStdString());
        draw(info.tool, {{0, 0}, {40, 10}, {80, 60}});
        ASSERT_FALSE(state->elements().isEmpty());
        const QUuid id = state->elements().constLast()->id;
        // Advancing the test clock by exactly the laser lifetime is enough for a fading stroke to
        // be gone, while every other tool's stroke must survive the same wait.
        clock.advance(std::chrono::milliseconds(DrawingState::kLaserLifetimeMs));
        EXPECT_EQ(ids().contains(id), info.tool != DrawingTool::laserPointer);
        // Together with the check above, this holds the fades column true for the laser row only.
        EXPECT_EQ(ids().contains(id), !info.fades);
    }
}

// Row by row, a press inside the element's box but 34 points off the line through its points
// picks it only where the tool is hit by its box; a press on the line picks every tool's.
TEST(DrawingTool, PressesPickElementsByTheirHitShape)
{
    for (const DrawingToolInfo& info : kDrawingTools) {
        SCOPED_TRACE(rawValue(info.tool).toStdString());
        ElementFields fields;
        fields.tool = info.tool;
        fields.points = {{0, 0}, {80, 60}};
        const DrawingElement element(fields);
        // The line through the points runs along y = 0.75x, so (40, 30) lies on it and every tool
        // picks it with the 4-point tolerance.
        EXPECT_TRUE(element.contains({40, 30}, 4));
        // (70, 10) is inside the box but |3·70 − 4·10| / 5 = 34 from the line, far beyond the
        // tolerance of 4, so only box-shaped hit tests pick it.
        EXPECT_EQ(element.contains({70, 10}, 4), info.hitShape == HitShape::box);
        // The box spans 0..80 by 0..60; grown by the tolerance it reaches 84 by 64, so (86, 66)
        // lies outside for every shape.
        EXPECT_FALSE(element.contains({86, 66}, 4)) << "past the grown box";
    }
}

TEST(DrawingTool, HashFollowsTheRawValue)
{
    // Equal hashes under the same seed show that a tool hashes as its raw text does.
    EXPECT_EQ(qHash(DrawingTool::marker, 7), qHash(QStringLiteral("marker"), 7));
    QSet<DrawingTool> all;
    for (DrawingTool tool : allDrawingTools())
        all.insert(tool);
    // The set keeps one entry per distinct tool, so this size confirms that equality and hashing
    // tell every tool apart.
    EXPECT_EQ(all.size(), qsizetype(kDrawingToolCount));
}

TEST(TextureType, RawValuesRoundTripAndOthersAreNone)
{
    const QStringList names{"smooth", "rough", "canvas", "paper", "marker"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto texture = textureTypeFromRawValue(names.at(i));
        ASSERT_TRUE(texture.has_value());
        // The enum order matches the list order, from smooth at 0 to marker at 4.
        EXPECT_EQ(int(*texture), int(i));
        EXPECT_EQ(rawValue(*texture), names.at(i));
    }
    for (const QString& text : {QStringLiteral("Marker"), QStringLiteral("marker "), QString()})
        EXPECT_FALSE(textureTypeFromRawValue(text).has_value()) << text.toStdString();
}

} // namespace
