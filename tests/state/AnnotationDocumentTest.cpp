#include "state/AnnotationDocument.h"
#include "platform/InMemoryPreferences.h"

#include <gtest/gtest.h>

namespace {

QList<DrawingElement> drawing(int count)
{
    QList<DrawingElement> elements;
    for (int i = 0; i < count; ++i) {
        ElementFields fields;
        fields.id = QUuid::createUuid();
        fields.points = {QPointF(10.0 * i, 0), QPointF(10.0 * i, 5)};
        elements.append(DrawingElement(std::move(fields)));
    }
    return elements;
}

class AnnotationDocumentTest : public ::testing::Test {
protected:
    InMemoryPreferences prefs;
    AnnotationDocument document{prefs};
};

// The drag pays for the drawing's size once, at the press: the step keeps the old storage and
// the drawing gets its own with room for the preview, so no point of the stroke copies the list.
TEST_F(AnnotationDocumentTest, TheStrokesPressCopiesTheListOnceWithRoomForThePreview)
{
    document.replace(drawing(3));
    document.beginStroke();
    const QList<DrawingElement>& step = document.history().undoStack().last();
    ASSERT_EQ(step.size(), 3);
    EXPECT_NE(document.elements().constData(), step.constData());
    const DrawingElement* storage = document.elements().constData();
    document.append(drawing(1).first());
    EXPECT_EQ(document.elements().constData(), storage) << "appending the preview moved the list";
    EXPECT_EQ(step.size(), 3);
}

// With the history full, the press writes the drawing over the storage of the step it drops.
TEST_F(AnnotationDocumentTest, AFullHistoryHandsTheDroppedStepsStorageToThePress)
{
    document.replace(drawing(4));
    const QUuid first = document.elements().first()->id;
    for (int i = 0; i < UndoHistory::kLimit; ++i) {
        document.saveStep();
        document.translate({first}, {1, 0}); // the drawing takes its own copy, the step keeps its own
    }
    const DrawingElement* oldest = document.history().undoStack().first().constData();
    document.beginStroke();
    EXPECT_EQ(document.elements().constData(), oldest);
    EXPECT_EQ(document.elements().first()->points.first(), QPointF(UndoHistory::kLimit, 0));
    EXPECT_EQ(document.history().undoStack().size(), UndoHistory::kLimit);
}

// An edit that finds nothing to change must not copy a list shared with the history.
TEST_F(AnnotationDocumentTest, EditsThatMatchNothingKeepTheListSharedWithItsStep)
{
    document.replace(drawing(3));
    document.saveStep();
    const DrawingElement* shared = document.history().undoStack().last().constData();
    EXPECT_FALSE(document.removeIf([](const DrawingElement&) { return false; }));
    EXPECT_FALSE(document.translate({QUuid::createUuid()}, {5, 5}));
    EXPECT_FALSE(document.mapPoints({{QUuid::createUuid(), {QPointF(1, 1)}}}, {0, 0, 10, 10}, {0, 0, 20, 20}));
    EXPECT_FALSE(document.topmostAt({500, 500}, 4).has_value());
    EXPECT_EQ(document.elements().constData(), shared);

    EXPECT_TRUE(document.translate({document.elements().at(1)->id}, {5, 5}));
    EXPECT_NE(document.elements().constData(), shared);
    EXPECT_EQ(document.history().undoStack().last().at(1)->points.first(), QPointF(10, 0));
    EXPECT_EQ(document.elements().at(1)->points.first(), QPointF(15, 5));
}

} // namespace
