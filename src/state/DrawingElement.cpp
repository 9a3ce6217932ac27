/*
 * Gives one annotation its geometry: a bounding box and a hit test. contains uses the tool's
 * hitShape to choose between two tests. A box shape is tested against its bounding box grown by
 * the threshold. A path is tested by its distance to each segment, and the bounding box serves as
 * a quick rejection first. Both tests only read the shared fields, so they never detach them.
 */
#include "state/DrawingElement.h"

#include "state/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared squared: the eraser and hit test run this over every segment of the drawing.
double squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return QPointF::dotProduct(d, d);
}

} // namespace

// Every element gets its own Shared, even a default-made one, so d is never null.
DrawingElement::DrawingElement()
    : d(new Shared)
{
}

DrawingElement::DrawingElement(ElementFields fields)
    : d(new Shared)
{
    d->fields = std::move(fields);
}

QRectF DrawingElement::boundingBox() const
{
    const ElementFields& e = d->fields;
    const auto& points = e.points;
    if (points.isEmpty())
        return {};
    if (e.tool == DrawingTool::text && e.text.has_value()) {
        // The text box is estimated: font size f is at least 14, and the width is 0.58·f per
        // grapheme plus 12, at least 40. With thickness 3 and 5 graphemes: f=14, width 52.6,
        // height 27.
        const double f = std::max(e.thickness * 4.0, 14.0);
        const double n = double(graphemeCount(*e.text));
        return {points.first(), QSizeF(std::max(f * n * 0.58 + 12.0, 40.0), f * 1.5 + 6.0)};
    }
    // Starting from the first point means a single point gives a zero-size box at that point.
    double minX = points.first().x(), maxX = minX;
    double minY = points.first().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool DrawingElement::contains(QPointF p, double t) const
{
    const auto& points = d->fields.points;
    switch (toolInfo(d->fields.tool).hitShape) {
    case HitShape::box: {
        const QRectF box = boundingBox();
        // The box is grown by t on every side. The left and top edges are inclusive, the right and
        // bottom edges exclusive.
        const double left = box.x() - t, top = box.y() - t;
        const double right = left + box.width() + 2 * t, bottom = top + box.height() + 2 * t;
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    case HitShape::path:
        break;
    }
    // No distance is below a tolerance of zero or less (or of NaN).
    if (points.isEmpty() || !(t > 0))
        return false;
    const double t2 = t * t;
    if (points.size() == 1)
        return squaredDistance(p, points.first()) < t2;
    // A point farther than t from the points' box is farther than t from every segment.
    const QRectF box = boundingBox();
    // The quick rejection uses <= and >=, matching the strict < of the distance test below.
    if (p.x() <= box.left() - t || p.x() >= box.right() + t || p.y() <= box.top() - t || p.y() >= box.bottom() + t)
        return false;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points.at(i - 1);
        const QPointF seg = points.at(i) - a;
        // A zero-length segment, from two equal points, leaves c at a, so the test becomes a plain
        // point distance.
        const double len = QPointF::dotProduct(seg, seg);
        QPointF c = a;
        if (len > 0) {
            // Projects p onto the segment and clamps u so the nearest point stays on it. For
            // a=(0,0), seg=(10,0), p=(15,3): u=1.5 clamps to 1, c=(10,0), d²=34.
            double u = QPointF::dotProduct(p - a, seg) / len;
            u = std::clamp(u, 0.0, 1.0);
            c = a + u * seg;
        }
        if (squaredDistance(p, c) < t2)
            return true;
    }
    return false;
}
