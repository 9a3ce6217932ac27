/*
 * Fills a repaint region with the board colour, then strokes only the grid lines that cross that
 * region, as one antialiased path half a unit wide at a quarter of the grid colour's alpha;
 * lineCount keeps the lines within the canvas.
 */
#include "ui/WhiteboardBackground.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

WhiteboardBackground WhiteboardBackground::standard()
{
    return {QColor::fromRgbF(0.05f, 0.05f, 0.1f), QColor::fromRgbF(0.2f, 0.2f, 0.4f), 50};
}

int WhiteboardBackground::lineCount(double length) const
{
    // A zero, negative or NaN step (the negated comparison also catches NaN) or a negative length
    // gives no lines. Example: length 120 with step 50 gives floor(2.4) + 1 = 3 lines, at 0, 50
    // and 100.
    if (!(step > 0) || length < 0)
        return 0;
    return int(std::floor(length / step)) + 1;
}

void WhiteboardBackground::paint(QPainter& painter, const QRectF& area, QSizeF canvasSize) const
{
    painter.fillRect(area, bg);
    if (!(step > 0))
        return;
    // Only the lines that cross the area: a repaint of a small region draws a few lines.
    QPainterPath path;
    // Widened by a unit on each side so a line lying on the area's edge, whose antialiased width
    // spills into it, is still redrawn; left 120 with step 50 gives floor(119 / 50) = 2, a first
    // line at 100.
    const int firstX = std::max(0, int(std::floor((area.left() - 1) / step)));
    const int lastX = std::min(lineCount(canvasSize.width()) - 1, int(std::ceil((area.right() + 1) / step)));
    for (int i = firstX; i <= lastX; ++i) {
        path.moveTo(i * step, 0);
        path.lineTo(i * step, canvasSize.height());
    }
    const int firstY = std::max(0, int(std::floor((area.top() - 1) / step)));
    const int lastY = std::min(lineCount(canvasSize.height()) - 1, int(std::ceil((area.bottom() + 1) / step)));
    for (int i = firstY; i <= lastY; ++i) {
        path.moveTo(0, i * step);
        path.lineTo(canvasSize.width(), i * step);
    }
    QColor line = grid;
    line.setAlphaF(grid.alphaF() * 0.25f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(line, 0.5));
    painter.restore();
}
