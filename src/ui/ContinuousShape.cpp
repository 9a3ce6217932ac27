/*
 * Builds rounded-rectangle paths whose corners follow a fixed table of control points instead of a
 * circular arc, and falls back to Qt's circular rounded rectangles when the smoothed corner would
 * not fit. roundedRect traces the outline clockwise from the top edge. At each corner it calls
 * addCorner with two directions: back along the incoming edge and forward along the outgoing one.
 * That way one table serves all four corners. roundedRectInset shrinks the rectangle and the
 * radius and then reuses roundedRect.
 */
#include "ui/ContinuousShape.h"

#include <algorithm>
#include <array>

namespace {

// The smoothed corner reaches this many radii along each edge.
constexpr double kReach = 1.52866483;

struct CornerPoint {
    double alongIn;
    double alongOut;
};

// One corner from the incoming edge to the outgoing one, in radii along each edge from the corner.
constexpr std::array<CornerPoint, 10> kCorner{{
    {1.08849296, 0},
    {0.86840694, 0.02162847},
    {0.66993427, 0.06549600},
    {0.63149399, 0.07491100},
    {0.37282392, 0.16905899},
    {0.16905899, 0.37282392},
    {0.07491100, 0.63149399},
    {0.06549600, 0.66993427},
    {0.02162847, 0.86840694},
    {0, 1.08849296},
}};

void addCorner(QPainterPath& path, QPointF corner, QPointF backAlongIn, QPointF alongOut, double radius)
{
    // Maps a table pair to a point: a radii back along the incoming edge plus b radii along the
    // outgoing one. With radius 10 at the top-right corner (back (-1,0), out (0,1)), the first
    // entry lands 10.88 left of the corner on the top edge.
    const auto at = [&](double a, double b) { return corner + backAlongIn * (a * radius) + alongOut * (b * radius); };
    // The previous lineTo leaves the path kReach radii before the corner. Three cubics joined by
    // two short straight pieces then carry it to kReach radii along the outgoing edge, where the
    // next lineTo carries on.
    path.cubicTo(at(kCorner[0].alongIn, kCorner[0].alongOut), at(kCorner[1].alongIn, kCorner[1].alongOut),
        at(kCorner[2].alongIn, kCorner[2].alongOut));
    path.lineTo(at(kCorner[3].alongIn, kCorner[3].alongOut));
    path.cubicTo(at(kCorner[4].alongIn, kCorner[4].alongOut), at(kCorner[5].alongIn, kCorner[5].alongOut),
        at(kCorner[6].alongIn, kCorner[6].alongOut));
    path.lineTo(at(kCorner[7].alongIn, kCorner[7].alongOut));
    path.cubicTo(
        at(kCorner[8].alongIn, kCorner[8].alongOut), at(kCorner[9].alongIn, kCorner[9].alongOut), at(0, kReach));
}

} // namespace

QPainterPath ContinuousShape::roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const double halfSide = std::min(rect.width(), rect.height()) / 2;
    const double r = std::max(0.0, radius);
    // Where the smoothing would not fit (capsules), the corners are plain circular arcs.
    if (r * kReach > halfSide) {
        const double arc = std::min(r, halfSide);
        path.addRoundedRect(rect, arc, arc);
        return path;
    }
    // A negative radius was clamped to 0 above, so it also ends here as a sharp rectangle.
    if (r == 0) {
        path.addRect(rect);
        return path;
    }
    const double l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    // The top-left corner drawn last ends at this same point, so closeSubpath adds no visible
    // segment.
    path.moveTo(l + r * kReach, t);
    path.lineTo(rt - r * kReach, t);
    addCorner(path, QPointF(rt, t), QPointF(-1, 0), QPointF(0, 1), r);
    path.lineTo(rt, b - r * kReach);
    addCorner(path, QPointF(rt, b), QPointF(0, -1), QPointF(-1, 0), r);
    path.lineTo(l + r * kReach, b);
    addCorner(path, QPointF(l, b), QPointF(1, 0), QPointF(0, -1), r);
    path.lineTo(l, t + r * kReach);
    addCorner(path, QPointF(l, t), QPointF(0, 1), QPointF(1, 0), r);
    path.closeSubpath();
    return path;
}

QPainterPath ContinuousShape::capsule(const QRectF& rect)
{
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath ContinuousShape::roundedRectInset(const QRectF& rect, double radius, double inset)
{
    // The radius shrinks by the inset and never drops below 0. For example, a 100×40 rect with
    // radius 10 and inset 0.8 becomes a 98.4×38.4 rect with radius 9.2.
    return roundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset));
}
