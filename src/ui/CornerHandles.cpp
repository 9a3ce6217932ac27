/*
 * Works out the geometry of a box's four corner handles under one Rule: each dot's centre and
 * square, which handle a point falls within, and the box a corner drag produces. centre and dot
 * are defined through each other according to placement. With onCorners the square is built around
 * the centre; with insideCorners the centre is taken from the square, so neither call loops. at
 * tests handles in kPositions order. resized moves two edges and then enforces the minimum side.
 */
#include "ui/CornerHandles.h"

#include <cmath>

QPointF CornerHandles::centre(HandlePos handle, const QRectF& box) const
{
    if (m_rule.placement == Placement::insideCorners)
        return dot(handle, box).center();
    switch (handle) {
    case HandlePos::topLeft:
        return box.topLeft();
    case HandlePos::topRight:
        return box.topRight();
    case HandlePos::bottomLeft:
        return box.bottomLeft();
    case HandlePos::bottomRight:
        return box.bottomRight();
    }
    // Only reached for a value outside the four enumerators.
    return box.topLeft();
}

QRectF CornerHandles::dot(HandlePos handle, const QRectF& box) const
{
    const double d = m_rule.diameter;
    if (m_rule.placement == Placement::onCorners)
        return {centre(handle, box) - QPointF(d / 2, d / 2), QSizeF(d, d)};
    // Inside placement keeps the dot flush with the box. For box (0,0,100,50) with diameter 8, the
    // bottom-right dot is (92,42,8,8).
    const double right = box.right() - d;
    const double bottom = box.bottom() - d;
    switch (handle) {
    case HandlePos::topLeft:
        return {box.left(), box.top(), d, d};
    case HandlePos::topRight:
        return {right, box.top(), d, d};
    case HandlePos::bottomLeft:
        return {box.left(), bottom, d, d};
    case HandlePos::bottomRight:
        return {right, bottom, d, d};
    }
    return {};
}

std::optional<HandlePos> CornerHandles::at(QPointF point, const QRectF& box) const
{
    // The hit area is a circle around the centre. With diameter 8 and hitGrow 4, any point within
    // 8 of the centre counts.
    const double reach = m_rule.diameter / 2 + m_rule.hitGrow;
    std::optional<HandlePos> hit;
    for (const HandlePos handle : kPositions) {
        const QPointF d = point - centre(handle, box);
        if (std::hypot(d.x(), d.y()) > reach)
            continue;
        // earlierWins stops at the first hit. laterWins keeps overwriting, so the last matching
        // handle in kPositions order wins. With no hit the result is nullopt.
        if (m_rule.overlap == Overlap::earlierWins)
            return handle;
        hit = handle;
    }
    return hit;
}

QRectF CornerHandles::resized(HandlePos handle, const QRectF& start, QPointF travel) const
{
    double left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    switch (handle) {
    case HandlePos::topLeft:
        left += travel.x();
        top += travel.y();
        break;
    case HandlePos::topRight:
        top += travel.y();
        right += travel.x();
        break;
    case HandlePos::bottomLeft:
        left += travel.x();
        bottom += travel.y();
        break;
    case HandlePos::bottomRight:
        right += travel.x();
        bottom += travel.y();
        break;
    }
    // The width is always made up at the right edge, even for a left-corner drag. Dragging topLeft
    // so that left is 120 and right is 100, with minimum 20, gives right 140.
    const double minimum = m_rule.minimumSide;
    if (right - left < minimum)
        right = left + minimum;
    if (bottom - top < minimum) {
        switch (m_rule.makeUp) {
        case MakeUp::rightAndBottom:
            bottom = top + minimum;
            break;
        case MakeUp::rightAndTop:
            // rightAndTop keeps the bottom edge and lifts the top to exactly the minimum above it.
            top = bottom - minimum;
            break;
        }
    }
    return {left, top, right - left, bottom - top};
}
