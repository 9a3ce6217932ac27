/*
 * Paints drawing elements for export through a QPainter, picking the drawing for each element by
 * its tool's export rule. Polylines and dots, boxes and ellipses, arrows and lines are built here
 * as paths. Some tools are handed to the on-screen ElementPainter, and some are left out. Each
 * element is painted between save and restore, so hints and state set for one never reach the
 * next. Elements without points are skipped before any helper runs, because every helper reads the
 * first point.
 */
#include "render/ExportPainter.h"

#include "render/ElementPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Scales the colour's own alpha rather than replacing it, clamped to 0..1: an alpha of 0.8 at
// opacity 0.5 gives 0.4.
QColor atOpacity(const QColor& color, double alpha)
{
    QColor c = color;
    c.setAlphaF(float(std::clamp(color.alphaF() * alpha, 0.0, 1.0)));
    return c;
}

QPen roundPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Straight marks and outlines: colour at the element's opacity, thickness wide.
QPen outlinePen(const ElementFields& e, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    return QPen(atOpacity(e.color, e.opacity), e.thickness, Qt::SolidLine, cap, join);
}

// Needs at least one point; a single point gives a path with no segments.
QPainterPath polyline(const QList<QPointF>& points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

// Two or more points: the polyline; one point: a circle of diameter t, which stroked t wide
// becomes a dot of diameter 2t.
QPainterPath strokePath(const ElementFields& e)
{
    if (e.points.size() >= 2)
        return polyline(e.points);
    QPainterPath path;
    path.addEllipse(e.points.first(), e.thickness / 2, e.thickness / 2);
    return path;
}

void drawStroke(QPainter& p, const ElementFields& e)
{
    p.strokePath(strokePath(e), roundPen(atOpacity(e.color, e.opacity), e.thickness));
}

// Rectangle or ellipse.
void drawBox(QPainter& p, const DrawingElement& element)
{
    const ElementFields& e = element.fields();
    // A box needs two points for shapeRect's corners, so a one-point shape paints nothing.
    if (e.points.size() < 2)
        return;
    QPainterPath outline;
    if (toolPaintRule(e.tool).outline == ShapeOutline::ellipse)
        outline.addEllipse(ExportPainter::shapeRect(element));
    else
        outline.addRect(ExportPainter::shapeRect(element));
    // The fill is drawn first, at 30% of the element's opacity, so the outline stroked after it
    // lies on top. At opacity 1 the fill's alpha is 0.3 times the colour's.
    if (e.isFilled)
        p.fillPath(outline, atOpacity(e.color, e.opacity * 0.3));
    // A file shows the outline at the element's opacity, unlike the canvas.
    p.strokePath(outline, outlinePen(e, Qt::FlatCap, Qt::MiterJoin));
}

void drawArrow(QPainter& p, const ElementFields& e)
{
    if (e.points.size() < 2)
        return;
    const QPointF start = e.points.first();
    const QPointF end = e.points.last();
    const auto [h1, h2] = ElementPainter::arrowHead(start, end, e.thickness);
    // The barbs are separate subpaths starting at the tip, so each segment is stroked on its own
    // with round caps and the miter join never applies.
    QPainterPath path(start);
    path.lineTo(end);
    path.moveTo(end);
    path.lineTo(h1);
    path.moveTo(end);
    path.lineTo(h2);
    p.strokePath(path, outlinePen(e, Qt::RoundCap, Qt::MiterJoin));
}

void drawLine(QPainter& p, const ElementFields& e)
{
    if (e.points.size() < 2)
        return;
    QPainterPath path(e.points.first());
    path.lineTo(e.points.last());
    p.strokePath(path, outlinePen(e, Qt::RoundCap, Qt::MiterJoin));
}

} // namespace

QRectF ExportPainter::shapeRect(const DrawingElement& element)
{
    // Only the first and last points count, and the caller must supply at least one point.
    // Dragging from (10, 5) to (4, 9) gives x 4, y 5, width 6, height 4.
    const QPointF a = element->points.first();
    const QPointF b = element->points.last();
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

void ExportPainter::paintElement(QPainter& painter, const DrawingElement& element)
{
    const ElementFields& e = element.fields();
    if (e.points.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    switch (toolPaintRule(e.tool).exportRule) {
    case ExportRule::polyline:
        drawStroke(painter, e);
        break;
    case ExportRule::box:
        drawBox(painter, element);
        break;
    case ExportRule::arrow:
        drawArrow(painter, e);
        break;
    case ExportRule::line:
        drawLine(painter, e);
        break;
    case ExportRule::asOnScreen:
        // The on-screen painter gets a null QDateTime as its time.
        ElementPainter::paintElement(painter, element, QDateTime());
        break;
    case ExportRule::leftOut:
        break;
    }
    painter.restore();
}

void ExportPainter::paintElements(QPainter& painter, const QList<DrawingElement>& elements)
{
    // Elements are painted in list order, so later ones cover earlier ones.
    for (const DrawingElement& element : elements)
        paintElement(painter, element);
}
