#pragma once

#include "state/DrawingElement.h"
#include "state/DrawingTool.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>
#include <utility>

class QPainter;

// How one tool's elements are painted.
enum class PaintRule {
    smoothedStroke,
    markerPasses,
    blurLayers,
    laserGlow,
    dottedStroke,
    closedShape,
    arrow,
    line,
    text,
    nothing,
};

// The outline of a closed shape, in the box its drag spans.
enum class ShapeOutline { none, rectangle, ellipse, triangle, diamond };

// How an exported file draws one tool's elements.
enum class ExportRule {
    polyline, // plain polyline at the element's opacity
    box, // rectangle or ellipse outline at the element's opacity
    arrow, // shaft and head at the element's opacity
    line, // straight line at the element's opacity
    asOnScreen, // exactly as the canvas paints it
    leftOut, // a passing effect or a tool that draws nothing: a file keeps only lasting marks
};

struct ToolPaintRule {
    DrawingTool tool;
    PaintRule rule;
    ShapeOutline outline;
    ExportRule exportRule;
};

// clang-format off
inline constexpr std::array<ToolPaintRule, kDrawingToolCount> kToolPaintRules{{
    {DrawingTool::pen,          PaintRule::smoothedStroke, ShapeOutline::none,      ExportRule::polyline},
    {DrawingTool::highlighter,  PaintRule::smoothedStroke, ShapeOutline::none,      ExportRule::polyline},
    {DrawingTool::eraser,       PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::marker,       PaintRule::markerPasses,   ShapeOutline::none,      ExportRule::asOnScreen},
    {DrawingTool::blurBrush,    PaintRule::blurLayers,     ShapeOutline::none,      ExportRule::asOnScreen},
    {DrawingTool::laserPointer, PaintRule::laserGlow,      ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::dotPen,       PaintRule::dottedStroke,   ShapeOutline::none,      ExportRule::asOnScreen},
    {DrawingTool::cutMove,      PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::rectangle,    PaintRule::closedShape,    ShapeOutline::rectangle, ExportRule::box},
    {DrawingTool::ellipse,      PaintRule::closedShape,    ShapeOutline::ellipse,   ExportRule::box},
    {DrawingTool::triangle,     PaintRule::closedShape,    ShapeOutline::triangle,  ExportRule::asOnScreen},
    {DrawingTool::diamond,      PaintRule::closedShape,    ShapeOutline::diamond,   ExportRule::asOnScreen},
    {DrawingTool::arrow,        PaintRule::arrow,          ShapeOutline::none,      ExportRule::arrow},
    {DrawingTool::line,         PaintRule::line,           ShapeOutline::none,      ExportRule::line},
    {DrawingTool::text,         PaintRule::text,           ShapeOutline::none,      ExportRule::asOnScreen},
    {DrawingTool::stamp,        PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::magnifier,    PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::spotlight,    PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::select,       PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
    {DrawingTool::cursor,       PaintRule::nothing,        ShapeOutline::none,      ExportRule::leftOut},
}};
// clang-format on

static_assert(rowsFollowToolOrder(kToolPaintRules), "kToolPaintRules rows must follow DrawingTool's order");

constexpr const ToolPaintRule& toolPaintRule(DrawingTool tool)
{
    return kToolPaintRules[static_cast<std::size_t>(tool)];
}

constexpr PaintRule paintRule(DrawingTool tool)
{
    return toolPaintRule(tool).rule;
}

// The points an element needs before its rule paints anything: the marker's passes, shapes,
// arrows and lines run from the first point to another.
constexpr qsizetype pointsToPaint(PaintRule rule)
{
    switch (rule) {
    case PaintRule::markerPasses:
    case PaintRule::closedShape:
    case PaintRule::arrow:
    case PaintRule::line:
        return 2;
    case PaintRule::smoothedStroke:
    case PaintRule::blurLayers:
    case PaintRule::laserGlow:
    case PaintRule::dottedStroke:
    case PaintRule::text:
    case PaintRule::nothing:
        break;
    }
    return 1;
}

// How each element looks: shared by the canvas and by export.
class ElementPainter {
public:
    static constexpr double kLaserFadeSeconds = 3.0;

    // One element as it looks at time `now` (only the laser looks at the time). With `within`
    // set, only what lies inside it is sure to be painted: for repaints clipped to that area.
    static void paintElement(
        QPainter& painter, const DrawingElement& element, const QDateTime& now, const QRectF& within = {});
    // Everything `paintElement` may touch, antialiasing included; empty when it draws nothing.
    static QRectF paintBounds(const DrawingElement& element);
    // How far past the box of its points an element paints, antialiasing aside: the widest
    // look, in points from its centre line.
    static double paintReach(const ElementFields& e);
    // The two ends of an arrow head at `end`: 30 degrees either side of the shaft, 3 widths back.
    static std::pair<QPointF, QPointF> arrowHead(QPointF start, QPointF end, double thickness);
    // What the arrival of the element's last point changed: everything it paints differently
    // from the same element without that point. Null where the whole element may change
    // (shapes, arrows, lines, lasers, text).
    static QRectF lastPointBounds(const DrawingElement& element);
    // The smoothed curve through the points: through the first, every midpoint and the last.
    static QPainterPath smoothedPath(const QList<QPointF>& points);

    // A smoothed stroke is made of pieces 1 to n - 1 for n points: piece i runs from the first
    // point or the midpoint before point i to the midpoint after it, bending through it; the
    // last runs straight to the last point, and is the only one a new point changes.
    // A stroke being drawn is painted piece by piece (see StrokePieceLayer) where it is wide
    // enough for the layer's coverage to match QPainter's.
    static bool paintsInPieces(const DrawingElement& element);
    struct Piece {
        QPointF start, bend, end;
        bool curved;
    };
    static Piece smoothedPiece(const QList<QPointF>& points, qsizetype piece);
    // The stroke's alpha, applied to all pieces at once.
    static double pieceOpacity(const ElementFields& e);
    // Centres of the dot pen's dots: every `gap` points along the smoothed curve from its start.
    // With an `area`, only the dots that lie in it, found without walking the rest: the cost
    // follows what is visible, not how far the points lie apart.
    static QList<QPointF> dotCentres(const QList<QPointF>& points, double gap, const QRectF& area = QRectF());
    static double dotGap(double thickness);
    static QFont textFont(double thickness);
    // A text element's text with its top-left corner at `topLeft`; sets the painter's font and pen.
    static void drawText(QPainter& painter, QPointF topLeft, const QString& text, double thickness, QColor color);
    static double textFontSize(double thickness);
    // The laser's alpha factor at `age` seconds.
    static double laserAlpha(double ageSeconds, double opacity);
};
