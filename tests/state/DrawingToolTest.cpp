#include "state/DrawingTool.h"

#include "DrawingStateFixture.h"
#include "state/AnnotationFile.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(DrawingTool, RawValuesRoundTripInDeclarationOrder)
{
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
    EXPECT_EQ(names.size(), qsizetype(kDrawingToolCount)) << "every tool has its own title";
}

// The tool's facts at work: one three-point drag with each tool, the straight-line assist and the
// fill on, then its element and what the annotation file keeps of it.
TEST_F(DrawingStateTest, EachToolsDragGetsItsAssistFillOpacityAndSaving)
{
    const QSet<DrawingTool> straight{DrawingTool::line, DrawingTool::arrow, DrawingTool::rectangle,
        DrawingTool::ellipse, DrawingTool::triangle, DrawingTool::diamond};
    const QSet<DrawingTool> fillable{
        DrawingTool::rectangle, DrawingTool::ellipse, DrawingTool::triangle, DrawingTool::diamond};
    const QSet<DrawingTool> unsaved{
        DrawingTool::laserPointer, DrawingTool::magnifier, DrawingTool::spotlight, DrawingTool::cursor};
    prefs.setBool(QStringLiteral("straightLineAssist"), true);
    state->setIsFilled(true);
    for (DrawingTool tool : allDrawingTools()) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        draw(tool, {{0, 0}, {40, 10}, {80, 60}});
        ASSERT_FALSE(state->elements().isEmpty());
        const DrawingElement element = state->elements().constLast();
        ASSERT_EQ(element->tool, tool);
        // The assist keeps only the drag's two ends.
        const QList<QPointF> ends{{0, 0}, {80, 60}};
        EXPECT_EQ(element->points == ends, straight.contains(tool));
        EXPECT_EQ(element->isFilled, fillable.contains(tool));
        // The toolbar offers the fill for exactly the tools whose elements take it.
        EXPECT_EQ(isFillable(tool), element->isFilled);
        const double opacity = tool == DrawingTool::highlighter ? 0.4
            : tool == DrawingTool::marker                       ? 0.8
            : tool == DrawingTool::blurBrush                    ? 0.6
                                                                : 1.0;
        EXPECT_EQ(element->opacity, opacity);
        EXPECT_EQ(AnnotationFile::encode({element}) == QByteArray("[]"), unsaved.contains(tool));
    }
}

TEST(DrawingTool, HashFollowsTheRawValue)
{
    EXPECT_EQ(qHash(DrawingTool::marker, 7), qHash(QStringLiteral("marker"), 7));
    QSet<DrawingTool> all;
    for (DrawingTool tool : allDrawingTools())
        all.insert(tool);
    EXPECT_EQ(all.size(), qsizetype(kDrawingToolCount));
}

TEST(TextureType, RawValuesRoundTripAndOthersAreNone)
{
    const QStringList names{"smooth", "rough", "canvas", "paper", "marker"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto texture = textureTypeFromRawValue(names.at(i));
        ASSERT_TRUE(texture.has_value());
        EXPECT_EQ(int(*texture), int(i));
        EXPECT_EQ(rawValue(*texture), names.at(i));
    }
    for (const QString& text : {QStringLiteral("Marker"), QStringLiteral("marker "), QString()})
        EXPECT_FALSE(textureTypeFromRawValue(text).has_value()) << text.toStdString();
}

} // namespace
