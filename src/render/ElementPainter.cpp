/*
 * Paints drawing elements with QPainter: paintElement looks up each tool's rule in the header's
 * table and hands the element to one draw helper per rule. The freehand helpers take a `within`
 * rectangle and build their paths only from segments whose paint can reach it, so clipped repaints
 * of long strokes stay cheap. paintBounds and lastPointBounds report the area an element, or its
 * newest point, touches, using paintReach for how far paint spreads past the points. smoothedPath,
 * smoothedPiece and dotCentres share one curve, so a stroke painted whole, piece by piece or as
 * dots follows the same line.
 */
#include "render/ElementPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Qt gives this limit in units of the pen's width; sharper miter corners are cut off rather than
// spiking further out.
constexpr double kMiterLimit = 10.0;
// Added on every side by paintBounds to cover the antialiased fringe past the geometric edge.
constexpr double kAntialiasMargin = 2.0;
// A clipped repaint keeps every piece whose paint comes this close to its area: the paint of a
// piece lies within half its pen of its control points, and coverage stays inside the pixels
// it touches, so one point is room to spare.
constexpr double kClipSlack = 1.0;
// Shared by drawText and paintBounds so the measured box matches what is drawn; with a zero-size
// rectangle, TextDontClip lets the text run right and down from its corner.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs;

// One stroke of the marker: its offset from the points and the factor applied to its color's
// alpha.
struct MarkerPass {
    double dx, dy, alpha;
};
// The first pass lies on the points; the three others are moved by at most 1.2 on either axis,
// which paintReach covers with its 1.2.
constexpr std::array<MarkerPass, 4> kMarkerPasses{{{0, 0, 0.55}, {1.2, 0.5, 0.3}, {-0.8, 1.0, 0.25}, {0.5, -1.2, 0.2}}};
// The number of concentric strokes the blur brush stacks, from narrow and strong to wide and
// faint.
constexpr int kBlurLayers = 5;

// Scales the color's own alpha rather than replacing it, clamped to 0..1: alpha 0.5 with factor
// 0.4 gives 0.2.
QColor withAlpha(QColor color, double factor)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    // A negative width is raised to 0, which Qt treats as a cosmetic pen one device pixel wide.
    QPen pen(color, std::max(width, 0.0), Qt::SolidLine, cap, join);
    pen.setMiterLimit(kMiterLimit);
    return pen;
}

// Needs at least one point, since first() is read; `offset` shifts every point, which the marker
// passes use.
QPainterPath polyline(const QList<QPointF>& points, QPointF offset = {})
{
    QPainterPath path(points.first() + offset);
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i) + offset);
    return path;
}

// Segments whose reach lies wholly outside `within` add no pixel inside it, and the round caps
// at the cuts lie outside it too: leaving them out keeps a long stroke cheap to repaint piece
// by piece. A null `within` keeps everything.
bool reaches(const QRectF& within, double reach, QPointF a, QPointF b, QPointF c)
{
    if (within.isNull())
        return true;
    // The three control points' box grown by the reach; a quadratic piece lies inside the hull of
    // its control points, so this box holds all its paint.
    const double left = std::min({a.x(), b.x(), c.x()}) - reach, right = std::max({a.x(), b.x(), c.x()}) + reach;
    const double top = std::min({a.y(), b.y(), c.y()}) - reach, bottom = std::max({a.y(), b.y(), c.y()}) + reach;
    // Closed edges: a box that only touches the area still counts.
    return right >= within.left() && left <= within.right() && bottom >= within.top() && top <= within.bottom();
}

// The part of segment a-b inside `area`, as a range of its parameter; empty when from > to.
std::pair<double, double> segmentWithin(QPointF a, QPointF b, const QRectF& area)
{
    // Liang-Barsky clipping: each edge narrows the range [from, to] of t along a + t(b - a).
    double from = 0.0, to = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto edge = [&](double p, double q) {
        // A segment parallel to this edge is either wholly on its inner side (q >= 0) or wholly
        // outside.
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        // With p negative the segment enters across this edge at t, raising the start; with p
        // positive it leaves there, lowering the end.
        if (p < 0.0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        return from <= to;
    };
    // Stops at the first edge that empties the range. For a = (0,0), b = (10,0) and an area
    // spanning x 5..20 (y around 0), the left edge sets from to 0.5 and the right leaves to at 1,
    // giving {0.5, 1}.
    if (edge(-dx, a.x() - area.left()) && edge(dx, area.right() - a.x()) && edge(-dy, a.y() - area.top())
        && edge(dy, area.bottom() - a.y()))
        return {from, to};
    // {1, 0} is the empty range callers detect as from > to.
    return {1.0, 0.0};
}

// Builds the same curve as smoothedPath piece by piece, leaving out the pieces that cannot reach
// `within`; each skipped piece ends the subpath, so the next kept piece starts a new one with
// moveTo.
QPainterPath smoothedPathWithin(const QList<QPointF>& points, const QRectF& within, double reach)
{
    if (within.isNull())
        return ElementPainter::smoothedPath(points);
    QPainterPath path;
    // Whether the current subpath ends where the next kept piece begins.
    bool open = false;
    // Pieces run from 1 to n - 1, so a single point gives an empty path; drawStroke fills one
    // point as a disc before reaching here.
    for (qsizetype i = 1; i < points.size(); ++i) {
        const ElementPainter::Piece piece = ElementPainter::smoothedPiece(points, i);
        if (!reaches(within, reach, piece.start, piece.bend, piece.end)) {
            open = false;
            continue;
        }
        if (!open)
            path.moveTo(piece.start);
        open = true;
        if (piece.curved)
            path.quadTo(piece.bend, piece.end);
        else
            path.lineTo(piece.end);
    }
    return path;
}

// The same skip-and-restart as smoothedPathWithin for straight segments; b is passed twice so
// reaches tests the segment's own box.
QPainterPath polylineWithin(const QList<QPointF>& points, QPointF offset, const QRectF& within, double reach)
{
    if (within.isNull())
        return polyline(points, offset);
    QPainterPath path;
    bool open = false;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points.at(i - 1) + offset, b = points.at(i) + offset;
        if (!reaches(within, reach, a, b, b)) {
            open = false;
            continue;
        }
        if (!open)
            path.moveTo(a);
        open = true;
        path.lineTo(b);
    }
    return path;
}

void fillCircle(QPainter& painter, QPointF centre, double radius, const QColor& color)
{
    // A zero or negative radius paints nothing: a one-point stroke of thickness 0 is invisible.
    if (radius <= 0)
        return;
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    painter.fillPath(path, color);
}

// The bare box of the points, with no pen reach; needs at least one point.
QRectF pointsBox(const QList<QPointF>& points)
{
    double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

double blurRadius(const ElementFields& e)
{
    // An element with no radius of its own blurs twice its thickness: thickness 6 gives radius 12.
    return e.blurRadius.value_or(e.thickness * 2.0);
}

// The outline comes from the tool's row in the paint rule table: the triangle points up with its
// apex at the top middle, the diamond touches the middle of each side, and a tool with no outline
// gives an empty path.
QPainterPath closedShapePath(DrawingTool tool, QRectF box)
{
    QPainterPath path;
    const double midX = box.center().x(), midY = box.center().y();
    switch (toolPaintRule(tool).outline) {
    case ShapeOutline::rectangle:
        path.addRect(box);
        break;
    case ShapeOutline::ellipse:
        path.addEllipse(box);
        break;
    case ShapeOutline::triangle:
        path.moveTo(midX, box.top());
        path.lineTo(box.right(), box.bottom());
        path.lineTo(box.left(), box.bottom());
        path.closeSubpath();
        break;
    case ShapeOutline::diamond:
        path.moveTo(midX, box.top());
        path.lineTo(box.right(), midY);
        path.lineTo(midX, box.bottom());
        path.lineTo(box.left(), midY);
        path.closeSubpath();
        break;
    case ShapeOutline::none:
        break;
    }
    return path;
}

void drawStroke(QPainter& painter, const ElementFields& e, const QRectF& within)
{
    // The element's opacity multiplies its color's own alpha.
    const QColor color = withAlpha(e.color, e.opacity);
    if (e.points.size() == 1) {
        fillCircle(painter, e.points.first(), e.thickness / 2.0, color);
        return;
    }
    // The clip reach is half the pen, where its paint ends, plus kClipSlack.
    painter.strokePath(smoothedPathWithin(e.points, within, e.thickness / 2.0 + kClipSlack),
        strokePen(color, e.thickness, Qt::RoundCap, Qt::RoundJoin));
}

void drawMarker(QPainter& painter, const ElementFields& e, const QRectF& within)
{
    // Each pass is 1.4 thicknesses wide, so half a pen is 0.7 thicknesses; the passes overlap and
    // their alphas add up where they cross.
    const double reach = e.thickness * 0.7 + kClipSlack;
    for (const MarkerPass& pass : kMarkerPasses)
        painter.strokePath(polylineWithin(e.points, {pass.dx, pass.dy}, within, reach),
            strokePen(withAlpha(e.color, pass.alpha), e.thickness * 1.4, Qt::RoundCap, Qt::RoundJoin));
}

void drawBlurBrush(QPainter& painter, const ElementFields& e, const QRectF& within)
{
    const double r = blurRadius(e);
    // A single point gets an empty path and is drawn as discs below; 0.86 r is the half width of
    // the widest layer.
    const QPainterPath path
        = e.points.size() >= 2 ? polylineWithin(e.points, {}, within, r * 0.86 + kClipSlack) : QPainterPath();
    for (int i = 0; i < kBlurLayers; ++i) {
        // Layers widen from 0.3 r to 0.86 r: for r = 10 the radii are 3, 4.4, 5.8, 7.2 and 8.6.
        const double ri = r * (0.3 + 0.7 * i / double(kBlurLayers));
        // Alpha falls as the layers widen, with factors 0.35, 0.28, 0.21, 0.14 and 0.07 of the
        // opacity, so the middle, covered by every layer, is strongest.
        const QColor color = withAlpha(e.color, e.opacity * (1.0 - i / double(kBlurLayers)) * 0.35);
        if (e.points.size() == 1)
            fillCircle(painter, e.points.first(), ri, color);
        else
            painter.strokePath(path, strokePen(color, 2.0 * ri, Qt::RoundCap, Qt::RoundJoin));
    }
}

void drawLaserPointer(QPainter& painter, const ElementFields& e, const QDateTime& now)
{
    // Age in seconds since the element's timestamp; laserAlpha gives 0 from kLaserFadeSeconds on,
    // and then nothing is painted.
    const double age = double(e.timestamp.msecsTo(now)) / 1000.0;
    const double a = ElementPainter::laserAlpha(age, e.opacity);
    if (a <= 0)
        return;
    const double t = e.thickness;
    if (e.points.size() == 1) {
        // A single point shows as a glow disc of radius 4 thicknesses with a white centre one
        // thickness across in radius.
        fillCircle(painter, e.points.first(), t * 4.0, withAlpha(e.color, a * 0.25));
        fillCircle(painter, e.points.first(), t, withAlpha(Qt::white, a * 0.9));
        return;
    }
    // The laser ignores `within`: a wide faint glow, a narrower stronger one and a thin white core
    // are stroked over the whole polyline.
    const QPainterPath path = polyline(e.points);
    painter.strokePath(path, strokePen(withAlpha(e.color, a * 0.2), t * 8.0, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, strokePen(withAlpha(e.color, a * 0.4), t * 4.0, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, strokePen(withAlpha(Qt::white, a * 0.85), t * 0.8, Qt::RoundCap, Qt::RoundJoin));
}

// Zero-length round-capped dashes draw nothing in QPainter, so the dots are stamped: one path,
// filled once, so no dot darkens another; by the non-zero rule, so where two overlap (a stroke
// that comes back over itself) they stay solid.
void drawDotPen(QPainter& painter, const ElementFields& e, const QRectF& within)
{
    const QColor color = withAlpha(e.color, e.opacity);
    if (e.points.size() == 1) {
        fillCircle(painter, e.points.first(), e.thickness / 2.0, color);
        return;
    }
    // With no thickness the dots would have no size.
    if (e.thickness <= 0)
        return;
    const double gap = ElementPainter::dotGap(e.thickness);
    QPainterPath dots;
    dots.setFillRule(Qt::WindingFill);
    const double reach = e.thickness / 2.0 + kClipSlack;
    // Dots are found only where they can show: in the area asked for, else on the device.
    QRectF area = within;
    if (area.isNull() && painter.device())
        area = painter.worldTransform().inverted().mapRect(
            QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    // Grown by a dot's radius plus slack so dots centred just outside the area, which still paint
    // into it, are kept.
    if (!area.isNull())
        area.adjust(-reach, -reach, reach, reach);
    for (const QPointF& c : ElementPainter::dotCentres(e.points, gap, area))
        dots.addEllipse(c, e.thickness / 2.0, e.thickness / 2.0);
    painter.fillPath(dots, color);
}

// The pointed shapes' corners are rounded; the rectangle's stay square.
Qt::PenJoinStyle outlineJoin(ShapeOutline outline)
{
    switch (outline) {
    case ShapeOutline::triangle:
    case ShapeOutline::diamond:
        return Qt::RoundJoin;
    case ShapeOutline::none:
    case ShapeOutline::rectangle:
    case ShapeOutline::ellipse:
        break;
    }
    return Qt::MiterJoin;
}

void drawClosedShape(QPainter& painter, const ElementFields& e)
{
    // The box spans the first and last points whatever the drag's direction; a fill at 30% of the
    // opacity goes under the outline.
    const QRectF box = QRectF(e.points.first(), e.points.last()).normalized();
    const QPainterPath path = closedShapePath(e.tool, box);
    if (e.isFilled)
        painter.fillPath(path, withAlpha(e.color, e.opacity * 0.3));
    painter.strokePath(path, strokePen(e.color, e.thickness, Qt::FlatCap, outlineJoin(toolPaintRule(e.tool).outline)));
}

void drawArrow(QPainter& painter, const ElementFields& e)
{
    const QPointF a = e.points.first(), b = e.points.last();
    const auto [h1, h2] = ElementPainter::arrowHead(a, b, e.thickness);
    // Shaft and both head lines are separate subpaths starting at the tip, so they meet only
    // through their round caps and no join is drawn.
    QPainterPath path(a);
    path.lineTo(b);
    path.moveTo(b);
    path.lineTo(h1);
    path.moveTo(b);
    path.lineTo(h2);
    painter.strokePath(path, strokePen(e.color, e.thickness, Qt::RoundCap, Qt::MiterJoin));
}

void drawLine(QPainter& painter, const ElementFields& e)
{
    // Only the first and last points count; any between them are passed over.
    QPainterPath path(e.points.first());
    path.lineTo(e.points.last());
    painter.strokePath(path, strokePen(e.color, e.thickness, Qt::RoundCap, Qt::MiterJoin));
}

void paintTextElement(QPainter& painter, const ElementFields& e)
{
    if (!e.text || e.text->isEmpty())
        return;
    // Saved and restored because drawText changes the painter's font and pen; missing or empty
    // text painted nothing above.
    painter.save();
    ElementPainter::drawText(painter, e.points.first(), *e.text, e.thickness, withAlpha(e.color, e.opacity));
    painter.restore();
}

} // namespace

// Each interior point is a quadratic control point and each curve ends at the midpoint to the next
// point, the last part straight. For (0,0), (10,0), (10,10): a curve bending at (10,0) to (10,5),
// then a line to (10,10).
QPainterPath ElementPainter::smoothedPath(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    const qsizetype n = points.size();
    for (qsizetype i = 1; i < n; ++i) {
        if (i == n - 1)
            path.lineTo(points.at(i));
        else
            path.quadTo(points.at(i), (points.at(i) + points.at(i + 1)) / 2.0);
    }
    return path;
}

bool ElementPainter::paintsInPieces(const DrawingElement& element)
{
    // Below this, QPainter's coverage of a thin line and the layer's part ways.
    constexpr double kThinnestPiecewise = 2.0;
    const ElementFields& e = element.fields();
    // Only strokes of the smoothed rule with at least two points and thickness of at least 2 are
    // painted piece by piece; the rest are painted whole.
    return paintRule(e.tool) == PaintRule::smoothedStroke && e.points.size() >= 2 && e.thickness >= kThinnestPiecewise;
}

// Matches smoothedPath part for part: for p0..p3, piece 1 runs from p0 to mid(p1,p2) bending at
// p1, piece 2 from mid(p1,p2) to mid(p2,p3) bending at p2, and piece 3 straight from mid(p2,p3) to
// p3. `piece` must lie in 1..n - 1.
ElementPainter::Piece ElementPainter::smoothedPiece(const QList<QPointF>& points, qsizetype piece)
{
    const QPointF start = piece == 1 ? points.first() : (points.at(piece - 1) + points.at(piece)) / 2.0;
    if (piece == points.size() - 1)
        return {start, start, points.at(piece), false};
    return {start, points.at(piece), (points.at(piece) + points.at(piece + 1)) / 2.0, true};
}

double ElementPainter::pieceOpacity(const ElementFields& e)
{
    // The color's alpha times the element's opacity, clamped: alpha 0.8 with opacity 0.5 gives
    // 0.4.
    return std::clamp(e.color.alphaF() * e.opacity, 0.0, 1.0);
}

QList<QPointF> ElementPainter::dotCentres(const QList<QPointF>& points, double gap, const QRectF& area)
{
    QList<QPointF> centres;
    // Fewer than two points, or a gap that is zero, negative or NaN, gives no dots.
    if (points.size() < 2 || !(gap > 0))
        return centres;
    // Walk the flattened curve, dropping a dot every `gap` of arc length from the start.
    double untilNext = 0;
    // untilNext carries across segments and subpaths: the arc length still to go from a segment's
    // start to the next dot.
    for (const QPolygonF& polygon : smoothedPath(points).toSubpathPolygons()) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QPointF a = polygon.at(i - 1), b = polygon.at(i);
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            // An infinite or NaN length stops the walk and keeps the dots found so far.
            if (!std::isfinite(length))
                return centres;
            const auto [from, to] = area.isNull() ? std::pair{0.0, 1.0} : segmentWithin(a, b, area);
            double at = untilNext;
            // A wholly visible segment gets dots at untilNext, untilNext + gap and so on up to its
            // length; a zero-length one puts any due dot at its start.
            if (from <= 0.0 && to >= 1.0) {
                while (at <= length) {
                    centres.append(length > 0 ? a + (b - a) * (at / length) : a);
                    at += gap;
                }
                // The distance past the segment's end, so the spacing continues: gap 10, untilNext
                // 0 and length 25 give dots at 0, 10 and 20 and leave 5.
                untilNext = at - length;
                continue;
            }
            // Only the visible part: the first dot at or after it, then up to its end.
            if (from <= to && at <= length) {
                // Jumps whole gaps to the first dot at or after the visible start without visiting
                // the hidden ones: at 3, gap 10 and a visible start at 40 give 3 + ceil(37 / 10) *
                // 10 = 43.
                const double first = at + std::max(0.0, std::ceil((from * length - at) / gap)) * gap;
                for (double d = first; d <= to * length && d <= length; d += gap)
                    centres.append(a + (b - a) * (d / length));
            }
            // Moves on as though every dot of the segment had been placed, so dots after a hidden
            // stretch fall where a full walk puts them: at 3, gap 10 and length 25 put the last
            // dot at 23, so 33 - 25 = 8 remain.
            untilNext = at <= length ? at + (std::floor((length - at) / gap) + 1) * gap - length : at - length;
        }
    }
    // Where the walk placed nothing, the first point still gets a dot if it is visible.
    if (centres.isEmpty() && (area.isNull() || area.contains(points.first())))
        centres.append(points.first());
    return centres;
}

double ElementPainter::dotGap(double thickness)
{
    // Four thicknesses apart and at least 10: thickness 2 gives 10, thickness 5 gives 20.
    return std::max(thickness * 4.0, 10.0);
}

double ElementPainter::textFontSize(double thickness)
{
    // Four thicknesses, and at least 14: thickness 5 gives 20, anything below 3.5 gives 14.
    return std::max(thickness * 4.0, 14.0);
}

void ElementPainter::drawText(QPainter& painter, QPointF topLeft, const QString& text, double thickness, QColor color)
{
    painter.setFont(textFont(thickness));
    painter.setPen(color);
    // A zero-size rectangle with kTextFlags lays the text out from `topLeft` without clipping it.
    painter.drawText(QRectF(topLeft, QSizeF(0, 0)), kTextFlags, text);
}

// Sizes are points of the canvas, which are the painter's logical pixels.
QFont ElementPainter::textFont(double thickness)
{
    // The platform's general font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // setPixelSize takes a positive int, so the size is rounded and kept at 1 or more.
    font.setPixelSize(std::max(1, int(std::lround(textFontSize(thickness)))));
    font.setWeight(QFont::Medium);
    return font;
}

double ElementPainter::laserAlpha(double ageSeconds, double opacity)
{
    // A linear fade from the full opacity to 0 over kLaserFadeSeconds; a negative age, a timestamp
    // after `now`, counts as 0. At 1.5 of 3 seconds with opacity 0.8 it gives 0.4.
    if (ageSeconds >= kLaserFadeSeconds)
        return 0.0;
    return (1.0 - std::max(ageSeconds, 0.0) / kLaserFadeSeconds) * opacity;
}

void ElementPainter::paintElement(
    QPainter& painter, const DrawingElement& element, const QDateTime& now, const QRectF& within)
{
    const ElementFields& e = element.fields();
    // Too few points for the rule paints nothing, so the helpers read first() and last() without
    // further checks; an empty element is skipped by every rule.
    if (e.points.size() < pointsToPaint(paintRule(e.tool)))
        return;
    // Shapes, arrows, lines, lasers and text ignore `within` and draw whole.
    switch (paintRule(e.tool)) {
    case PaintRule::smoothedStroke:
        drawStroke(painter, e, within);
        break;
    case PaintRule::markerPasses:
        drawMarker(painter, e, within);
        break;
    case PaintRule::blurLayers:
        drawBlurBrush(painter, e, within);
        break;
    case PaintRule::laserGlow:
        drawLaserPointer(painter, e, now);
        break;
    case PaintRule::dottedStroke:
        drawDotPen(painter, e, within);
        break;
    case PaintRule::closedShape:
        drawClosedShape(painter, e);
        break;
    case PaintRule::arrow:
        drawArrow(painter, e);
        break;
    case PaintRule::line:
        drawLine(painter, e);
        break;
    case PaintRule::text:
        paintTextElement(painter, e);
        break;
    case PaintRule::nothing:
        break;
    }
}

double ElementPainter::paintReach(const ElementFields& e)
{
    // A negative thickness counts as 0.
    const double t = std::max(e.thickness, 0.0);
    switch (paintRule(e.tool)) {
    case PaintRule::smoothedStroke:
    case PaintRule::dottedStroke:
    case PaintRule::line:
    case PaintRule::arrow:
        return t / 2.0;
    case PaintRule::markerPasses:
        return t * 0.7 + 1.2; // the widest pass, moved by up to 1.2
    case PaintRule::blurLayers:
        return std::max(blurRadius(e), 0.0) * 0.86; // the widest layer
    case PaintRule::laserGlow:
        return t * 4.0;
    case PaintRule::closedShape:
        return t; // a right-angled miter reaches t/2 * sqrt(2)
    case PaintRule::text:
    case PaintRule::nothing:
        return 0;
    }
    return t / 2.0;
}

std::pair<QPointF, QPointF> ElementPainter::arrowHead(QPointF start, QPointF end, double thickness)
{
    // theta is the shaft's direction; each head end lies 3 thicknesses back from the tip, turned
    // 30 degrees to one side. A shaft along +x with thickness 2 puts them at about (-5.2, +3) and
    // (-5.2, -3) from the tip.
    const double theta = std::atan2(end.y() - start.y(), end.x() - start.x());
    const double length = thickness * 3.0;
    constexpr double spread = std::numbers::pi / 6.0;
    const QPointF h1 = end - length * QPointF(std::cos(theta - spread), std::sin(theta - spread));
    const QPointF h2 = end - length * QPointF(std::cos(theta + spread), std::sin(theta + spread));
    return {h1, h2};
}

QRectF ElementPainter::paintBounds(const DrawingElement& element)
{
    const ElementFields& e = element.fields();
    // No points, no paint: the empty rectangle tells callers there is nothing to repaint.
    if (e.points.isEmpty())
        return {};
    QRectF box = pointsBox(e.points);
    switch (paintRule(e.tool)) {
    case PaintRule::smoothedStroke:
    case PaintRule::dottedStroke:
    case PaintRule::line:
    case PaintRule::markerPasses:
    case PaintRule::blurLayers:
    case PaintRule::laserGlow:
    case PaintRule::closedShape:
        break;
    case PaintRule::arrow: {
        const auto [h1, h2] = arrowHead(e.points.first(), e.points.last(), std::max(e.thickness, 0.0));
        // The head ends can lie outside the points' box, as with a short shaft and a thick pen.
        box = box.united(QRectF(h1, h2).normalized());
        break;
    }
    case PaintRule::text:
        if (!e.text || e.text->isEmpty())
            return {};
        // Measured with the font and flags drawText uses; the anchor corner is joined in so the
        // box holds it even for text measured elsewhere.
        box = QFontMetricsF(textFont(e.thickness))
                  .boundingRect(QRectF(e.points.first(), QSizeF(0, 0)), kTextFlags, *e.text);
        box = box.united(QRectF(e.points.first(), QSizeF(0, 0)));
        break;
    case PaintRule::nothing:
        return {};
    }
    // Every rule grows by its reach plus the antialias margin: a pen of thickness 4 adds 2 + 2 on
    // each side.
    const double grow = paintReach(e) + kAntialiasMargin;
    return box.adjusted(-grow, -grow, grow, grow);
}

QRectF ElementPainter::lastPointBounds(const DrawingElement& element)
{
    const ElementFields& e = element.fields();
    const qsizetype n = e.points.size();
    // No points, nothing changed.
    if (n == 0)
        return {};
    const QList<QPointF>& p = e.points;
    // The curve changed from the midpoint before the second-last point on (a smoothed curve
    // through one more point ends differently there); a polyline only gained its last segment.
    QPointF from = n >= 2 ? p.at(n - 2) : p.at(0);
    switch (paintRule(e.tool)) {
    case PaintRule::smoothedStroke:
    case PaintRule::dottedStroke:
        // The first piece starts at the first point, later ones at a midpoint.
        if (n == 3)
            from = p.at(0);
        else if (n > 3)
            from = (p.at(n - 3) + p.at(n - 2)) / 2.0;
        break;
    // The marker's and blur brush's polylines only gained their last segment, so `from` stays the
    // second-last point.
    case PaintRule::markerPasses:
    case PaintRule::blurLayers:
        break;
    case PaintRule::laserGlow:
    case PaintRule::closedShape:
    case PaintRule::arrow:
    case PaintRule::line:
    case PaintRule::text:
    case PaintRule::nothing:
        return {};
    }
    // The box of the last point, the second-last point and `from`, grown by reach plus slack. Pen
    // points (0,0), (10,0), (20,0), (30,0) at thickness 4: from is (15,0), the box (15,0)-(30,0),
    // grown by 3 to (12,-3)-(33,3).
    double minX = p.at(n - 1).x(), maxX = minX, minY = p.at(n - 1).y(), maxY = minY;
    for (const QPointF q : {from, n >= 2 ? p.at(n - 2) : p.at(0)}) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const double grow = paintReach(e) + kClipSlack;
    return QRectF(QPointF(minX - grow, minY - grow), QPointF(maxX + grow, maxY + grow));
}
