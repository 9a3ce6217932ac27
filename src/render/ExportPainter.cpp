#include "render/ExportPainter.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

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

QPainterPath polyline(const QList<QPointF>& points, QPointF offset = {})
{
    QPainterPath path(points.first() + offset);
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i) + offset);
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

struct MarkerPass {
    double dx, dy, alpha;
};
constexpr std::array<MarkerPass, 4> kMarkerPasses{{{0, 0, 0.55}, {1.2, 0.5, 0.3}, {-0.8, 1.0, 0.25}, {0.5, -1.2, 0.2}}};

void drawMarker(QPainter& p, const ElementFields& e)
{
    if (e.points.size() < 2)
        return;
    // The fixed pass alphas give the marker its texture; the element's opacity is not used.
    for (const MarkerPass& pass : kMarkerPasses)
        p.strokePath(
            polyline(e.points, {pass.dx, pass.dy}), roundPen(atOpacity(e.color, pass.alpha), e.thickness * 1.4));
}

void drawBlurBrush(QPainter& p, const ElementFields& e)
{
    const double r = e.blurRadius.value_or(e.thickness * 2);
    for (int i = 0; i < 5; ++i) {
        const double alpha = e.opacity * (1.0 - i / 5.0) * 0.35;
        const double ri = r * (0.3 + 0.7 * i / 5.0);
        const QColor color = atOpacity(e.color, alpha);
        if (e.points.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(e.points.first(), ri, ri);
        } else {
            p.strokePath(polyline(e.points), roundPen(color, 2 * ri));
        }
    }
}

// Round dots of diameter t every max(4t, 10) along the polyline, as the dotted pen shows on screen.
void drawDotPen(QPainter& p, const ElementFields& e)
{
    const QColor color = atOpacity(e.color, e.opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double radius = e.thickness / 2;
    if (e.points.size() == 1) {
        p.drawEllipse(e.points.first(), radius, radius);
        return;
    }
    const QPainterPath path = polyline(e.points);
    const double length = path.length();
    const double gap = std::max(e.thickness * 4, 10.0);
    for (double at = 0; at <= length; at += gap)
        p.drawEllipse(path.pointAtPercent(length > 0 ? path.percentAtLength(at) : 0), radius, radius);
}

// Rectangle, ellipse, triangle or diamond in the box; other tools never reach here.
QPainterPath shapeOutline(DrawingTool tool, const QRectF& box)
{
    QPainterPath path;
    if (tool == DrawingTool::ellipse) {
        path.addEllipse(box);
    } else if (tool == DrawingTool::triangle) {
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.bottom());
        path.lineTo(box.left(), box.bottom());
        path.closeSubpath();
    } else if (tool == DrawingTool::diamond) {
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.left(), box.center().y());
        path.closeSubpath();
    } else {
        path.addRect(box);
    }
    return path;
}

void drawShape(QPainter& p, const DrawingElement& element)
{
    const ElementFields& e = element.fields();
    if (e.points.size() < 2)
        return;
    const QPainterPath outline = shapeOutline(e.tool, ExportPainter::shapeRect(element));
    if (e.isFilled)
        p.fillPath(outline, atOpacity(e.color, e.opacity * 0.3));
    const bool pointed = e.tool == DrawingTool::triangle || e.tool == DrawingTool::diamond;
    p.strokePath(outline, outlinePen(e, Qt::FlatCap, pointed ? Qt::RoundJoin : Qt::MiterJoin));
}

void drawArrow(QPainter& p, const ElementFields& e)
{
    if (e.points.size() < 2)
        return;
    const QPointF start = e.points.first();
    const QPointF end = e.points.last();
    const auto [h1, h2] = ExportPainter::arrowHead(start, end, e.thickness);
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

void drawText(QPainter& p, const ElementFields& e)
{
    if (!e.text || e.text->isEmpty())
        return;
    QFont font = QGuiApplication::font();
    // Pixel size: one painter unit is one canvas point on every export target.
    font.setPixelSize(qRound(ExportPainter::textPointSize(e.thickness)));
    font.setWeight(QFont::Medium);
    p.setFont(font);
    p.setPen(atOpacity(e.color, e.opacity));
    const QPointF topLeft = e.points.first();
    p.drawText(QRectF(topLeft, QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, *e.text);
}

} // namespace

QRectF ExportPainter::shapeRect(const DrawingElement& element)
{
    const QPointF a = element->points.first();
    const QPointF b = element->points.last();
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

QPair<QPointF, QPointF> ExportPainter::arrowHead(QPointF start, QPointF end, double thickness)
{
    const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
    const double length = thickness * 3;
    constexpr double barb = std::numbers::pi / 6;
    return {end - length * QPointF(std::cos(angle - barb), std::sin(angle - barb)),
        end - length * QPointF(std::cos(angle + barb), std::sin(angle + barb))};
}

double ExportPainter::textPointSize(double thickness)
{
    return std::max(thickness * 4, 14.0);
}

void ExportPainter::paintElement(QPainter& painter, const DrawingElement& element)
{
    const ElementFields& e = element.fields();
    if (e.points.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    switch (e.tool) {
    case DrawingTool::pen:
    case DrawingTool::highlighter:
        drawStroke(painter, e);
        break;
    case DrawingTool::marker:
        drawMarker(painter, e);
        break;
    case DrawingTool::blurBrush:
        drawBlurBrush(painter, e);
        break;
    case DrawingTool::dotPen:
        drawDotPen(painter, e);
        break;
    case DrawingTool::rectangle:
    case DrawingTool::ellipse:
    case DrawingTool::triangle:
    case DrawingTool::diamond:
        drawShape(painter, element);
        break;
    case DrawingTool::arrow:
        drawArrow(painter, e);
        break;
    case DrawingTool::line:
        drawLine(painter, e);
        break;
    case DrawingTool::text:
        drawText(painter, e);
        break;
    // A file keeps only lasting marks: passing effects and tools that draw nothing are left out.
    case DrawingTool::eraser:
    case DrawingTool::laserPointer:
    case DrawingTool::cutMove:
    case DrawingTool::stamp:
    case DrawingTool::magnifier:
    case DrawingTool::spotlight:
    case DrawingTool::select:
    case DrawingTool::cursor:
        break;
    }
    painter.restore();
}

void ExportPainter::paintElements(QPainter& painter, const QList<DrawingElement>& elements)
{
    for (const DrawingElement& element : elements)
        paintElement(painter, element);
}
