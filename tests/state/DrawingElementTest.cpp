/*
 * Pins down DrawingElement geometry with tables. boundingBox gives a box sized from the text and
 * thickness for text elements that have text, and the box around the points otherwise. contains
 * hit-tests a point within a tolerance against strokes, filled shapes or that text box. A last
 * test checks that copies share their fields until one of them is edited.
 */
#include "state/DrawingElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds an element with a fresh id. Thickness defaults to 3 and text to none.
DrawingElement element(
    DrawingTool tool, QList<QPointF> points, double thickness = 3, std::optional<QString> text = std::nullopt)
{
    ElementFields fields;
    fields.id = QUuid::createUuid();
    fields.tool = tool;
    fields.points = std::move(points);
    fields.thickness = thickness;
    fields.text = std::move(text);
    return DrawingElement(std::move(fields));
}

struct BoxCase {
    const char* name;
    DrawingElement element;
    QRectF box;
};

class BoundingBox : public ::testing::TestWithParam<BoxCase> { };

TEST_P(BoundingBox, IsTheTextBoxOrThePointsBox)
{
    const BoxCase& c = GetParam();
    const QRectF box = c.element.boundingBox();
    EXPECT_DOUBLE_EQ(box.x(), c.box.x());
    EXPECT_DOUBLE_EQ(box.y(), c.box.y());
    EXPECT_DOUBLE_EQ(box.width(), c.box.width());
    EXPECT_DOUBLE_EQ(box.height(), c.box.height());
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundingBox,
    ::testing::Values(BoxCase{"noPoints", element(DrawingTool::pen, {}), {0, 0, 0, 0}},
        BoxCase{"noPointsText", element(DrawingTool::text, {}, 3, QStringLiteral("Hi")), {0, 0, 0, 0}},
        BoxCase{"onePoint", element(DrawingTool::pen, {{7, 9}}), {7, 9, 0, 0}},
        BoxCase{"pointsNoPadding", element(DrawingTool::pen, {{5, 40}, {-3, 2}, {10, 8}}, 20), {-3, 2, 13, 38}},
        BoxCase{"textHi", element(DrawingTool::text, {{10, 20}}, 3, QStringLiteral("Hi")), {10, 20, 40, 27}},
        BoxCase{"textTenCharacters", element(DrawingTool::text, {{0, 0}}, 5, QStringLiteral("abcdefghij")),
            {0, 0, 128, 36}},
        BoxCase{"textEmpty", element(DrawingTool::text, {{1, 1}}, 3, QString()), {1, 1, 40, 27}},
        // Lines do not add height; a line break counts as one character.
        BoxCase{"textTwoLines", element(DrawingTool::text, {{0, 0}}, 10, QStringLiteral("abcd\nefgh")),
            {0, 0, 40 * 9 * 0.58 + 12, 66}},
        // User-perceived characters: an accented letter written with a combining mark is one.
        BoxCase{"textCombiningMarks",
            element(DrawingTool::text, {{0, 0}}, 10, QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301")),
            {0, 0, 40 * 4 * 0.58 + 12, 66}},
        BoxCase{"textWithoutText", element(DrawingTool::text, {{0, 0}, {30, 10}}), {0, 0, 30, 10}}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

struct HitCase {
    const char* name;
    DrawingElement element;
    QPointF point;
    double threshold;
    bool hit;
};

class Contains : public ::testing::TestWithParam<HitCase> { };

TEST_P(Contains, HitsWithinTheTolerance)
{
    const HitCase& c = GetParam();
    EXPECT_EQ(c.element.contains(c.point, c.threshold), c.hit);
}

const DrawingElement kDot = element(DrawingTool::pen, {{0, 0}});
const DrawingElement kLine = element(DrawingTool::line, {{0, 0}, {100, 0}});
const DrawingElement kRectangle = element(DrawingTool::rectangle, {{0, 0}, {100, 50}});

INSTANTIATE_TEST_SUITE_P(Cases, Contains,
    ::testing::Values(HitCase{"dotJustInside", kDot, {4.9, 0}, 5, true},
        HitCase{"dotAtTheTolerance", kDot, {3, 4}, 5, false}, HitCase{"lineJustInside", kLine, {50, 11.9}, 12, true},
        HitCase{"lineAtTheTolerance", kLine, {50, 12}, 12, false}, HitCase{"lineClampedEnd", kLine, {-11, 0}, 12, true},
        HitCase{"lineBeyondEnd", kLine, {-12.5, 0}, 12, false},
        HitCase{"lineFarEndDiagonal", kLine, {108, 8}, 12, true},
        HitCase{"coincidentPoints", element(DrawingTool::pen, {{5, 5}, {5, 5}, {5, 5}}), {5, 9}, 5, true},
        HitCase{"coincidentPointsMiss", element(DrawingTool::pen, {{5, 5}, {5, 5}}), {5, 10}, 5, false},
        HitCase{"laterSegment", element(DrawingTool::pen, {{0, 0}, {10, 0}, {10, 100}}), {12, 80}, 3, true},
        HitCase{"noPoints", element(DrawingTool::pen, {}), {0, 0}, 100, false},
        HitCase{"zeroTolerance", kDot, {0, 0}, 0, false}, HitCase{"negativeTolerance", kLine, {50, 0}, -1, false},
        HitCase{"rectangleCentre", kRectangle, {50, 25}, 12, true},
        HitCase{"rectangleNearRightEdge", kRectangle, {111.9, 25}, 12, true},
        HitCase{"rectangleRightEdgeIsOutside", kRectangle, {112, 25}, 12, false},
        HitCase{"rectangleLeftEdgeIsInside", kRectangle, {-12, 25}, 12, true},
        HitCase{"ellipseCorner", element(DrawingTool::ellipse, {{0, 0}, {100, 50}}), {-5, -5}, 12, true},
        HitCase{"arrowIsAStroke", element(DrawingTool::arrow, {{0, 0}, {100, 50}}), {90, 5}, 12, false},
        HitCase{"textBox", element(DrawingTool::text, {{0, 0}}, 3, QStringLiteral("Hi")), {39, 26}, 0.5, true},
        HitCase{"textWithoutTextIsItsPointsBox", element(DrawingTool::text, {{0, 0}}), {20, 20}, 12, false}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

TEST(DrawingElement, CopiesShareUntilOneIsEdited)
{
    const DrawingElement original = element(DrawingTool::pen, {{1, 1}, {2, 2}});
    DrawingElement copy = original;
    // At first the copy shares the very same fields object. edit() detaches it, leaving the
    // original's two points and the shared id untouched.
    EXPECT_EQ(&copy.fields(), &original.fields());
    copy.edit().points.append({3, 3});
    EXPECT_NE(&copy.fields(), &original.fields());
    EXPECT_EQ(original->points.size(), 2);
    EXPECT_EQ(copy->points.size(), 3);
    EXPECT_EQ(copy->id, original->id);
}

} // namespace
