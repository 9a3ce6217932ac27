#include "ui/CornerHandles.h"
#include "ui/LiftedCaptureView.h"
#include "ui/OverlayGesture.h"

#include <gtest/gtest.h>

namespace {

using H = HandlePos;

const CornerHandles& selection = OverlayGesture::kHandles;
const CornerHandles& panel = LiftedCaptureView::kHandles;

struct ResizeCase {
    HandlePos handle;
    QPointF travel;
    QRectF expected;
};

TEST(CornerHandlesTest, SelectionDotsSitOnTheBoxCorners)
{
    const QRectF box(100, 100, 100, 50);
    EXPECT_EQ(selection.centre(H::topLeft, box), QPointF(100, 100));
    EXPECT_EQ(selection.centre(H::topRight, box), QPointF(200, 100));
    EXPECT_EQ(selection.centre(H::bottomLeft, box), QPointF(100, 150));
    EXPECT_EQ(selection.centre(H::bottomRight, box), QPointF(200, 150));
    EXPECT_EQ(selection.dot(H::bottomRight, box), QRectF(194.5, 144.5, 11, 11));
}

TEST(CornerHandlesTest, PanelDotsSitInsideTheFrameFlushWithItsCorners)
{
    const QRectF frame(0, 0, 200, 100);
    EXPECT_EQ(panel.dot(H::topLeft, frame), QRectF(0, 0, 11, 11));
    EXPECT_EQ(panel.dot(H::topRight, frame), QRectF(189, 0, 11, 11));
    EXPECT_EQ(panel.dot(H::bottomLeft, frame), QRectF(0, 89, 11, 11));
    EXPECT_EQ(panel.dot(H::bottomRight, frame), QRectF(189, 89, 11, 11));
    EXPECT_EQ(panel.centre(H::bottomRight, frame), QPointF(194.5, 94.5));
}

TEST(CornerHandlesTest, HitAreaIsTheDotGrownByTheRulesReach)
{
    struct Case {
        const char* rule;
        const CornerHandles& handles;
        QRectF box;
        QPointF point;
        std::optional<HandlePos> expected;
    };
    const Case cases[] = {
        // 5.5 + 10 around each corner of the selection box.
        {"selection", selection, {100, 100, 100, 50}, {100 - 15.5, 100}, H::topLeft},
        {"selection", selection, {100, 100, 100, 50}, {100 - 15.6, 100}, std::nullopt},
        {"selection", selection, {100, 100, 100, 50}, {210, 160}, H::bottomRight},
        {"selection", selection, {100, 100, 100, 50}, {150, 125}, std::nullopt},
        // 5.5 + 8 around each dot inside the panel.
        {"panel", panel, {0, 0, 200, 100}, {5.5 + 13.5, 5.5}, H::topLeft},
        {"panel", panel, {0, 0, 200, 100}, {5.5 + 13.6, 5.5}, std::nullopt},
        {"panel", panel, {0, 0, 200, 100}, {194.5, 94.5 - 13}, H::bottomRight},
        {"panel", panel, {0, 0, 200, 100}, {5.5, 94.5}, H::bottomLeft},
        // Where two reaches overlap, the selection's later handle (painted on top) wins, the
        // panel's earlier one.
        {"selection", selection, {100, 100, 4, 4}, {102, 102}, H::bottomRight},
        {"panel", panel, {0, 0, 20, 20}, {10, 10}, H::topLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handles.at(c.point, c.box), c.expected) << c.rule << " " << c.point.x() << "," << c.point.y();
}

TEST(CornerHandlesTest, SelectionResizeMovesTheDraggedCornerAndKeepsTenByTenFromTheLeftAndTop)
{
    const QRectF a(100, 100, 100, 50);
    const ResizeCase cases[] = {
        {H::bottomRight, {50, 50}, {100, 100, 150, 100}},
        {H::topRight, {10, -20}, {100, 80, 110, 70}},
        // Past the opposite edge a left or top handle carries a 10-point box with it...
        {H::topLeft, {95, 0}, {195, 100, 10, 50}},
        {H::topLeft, {0, 80}, {100, 180, 100, 10}},
        // ...and a right or bottom one leaves it 10 points from the fixed edge.
        {H::bottomRight, {-95, 0}, {100, 100, 10, 50}},
        {H::bottomLeft, {-10, -45}, {90, 100, 110, 10}},
    };
    for (const ResizeCase& c : cases)
        EXPECT_EQ(selection.resized(c.handle, a, c.travel), c.expected)
            << int(c.handle) << " " << c.travel.x() << "," << c.travel.y();
}

TEST(CornerHandlesTest, PanelResizeKeepsFiftyByFiftyByMovingTheRightOrTopEdge)
{
    const QRectF initial(100, 100, 200, 100); // left 100, right 300, top 100, bottom 200
    const ResizeCase cases[] = {
        {H::topLeft, {-20, -10}, QRectF(80, 90, 220, 110)},
        {H::topRight, {30, 5}, QRectF(100, 105, 230, 95)},
        {H::bottomLeft, {10, 40}, QRectF(110, 100, 190, 140)},
        {H::bottomRight, {-50, -20}, QRectF(100, 100, 150, 80)},
        // The left edge travels 180 points; the right edge is pushed 30 points out to keep 50.
        {H::topLeft, {180, 0}, QRectF(280, 100, 50, 100)},
        // Dragged up past the top, the bottom takes the top edge with it, 50 above itself.
        {H::bottomRight, {0, -150}, QRectF(100, 0, 200, 50)},
        // The top-left corner pulled down past the bottom: the top edge goes back above the bottom.
        {H::topLeft, {0, 90}, QRectF(100, 150, 200, 50)},
        // Too narrow from the right: the right edge, not the left, makes up the width.
        {H::bottomRight, {-190, 0}, QRectF(100, 100, 50, 100)},
    };
    for (const ResizeCase& c : cases)
        EXPECT_EQ(panel.resized(c.handle, initial, c.travel), c.expected)
            << int(c.handle) << " " << c.travel.x() << "," << c.travel.y();
}

} // namespace
