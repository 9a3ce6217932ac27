/*
 * Builds a test drawing of count elements that cycles through nine tools. Position, colour, width,
 * opacity and fill all follow from the index, so a given count always gives the same shapes, each
 * with a fresh id.
 */
#pragma once

#include "state/DrawingElement.h"

#include <QList>

#include <cmath>
#include <iterator>

// Strokes, shapes, arrows, dots and text, scattered so that many cross the bands' edges.
inline QList<DrawingElement> scatteredDrawing(int count)
{
    const DrawingTool tools[] = {DrawingTool::pen, DrawingTool::highlighter, DrawingTool::marker, DrawingTool::dotPen,
        DrawingTool::rectangle, DrawingTool::ellipse, DrawingTool::arrow, DrawingTool::line, DrawingTool::text};
    QList<DrawingElement> elements;
    for (int i = 0; i < count; ++i) {
        ElementFields f;
        f.id = QUuid::createUuid();
        f.tool = tools[i % std::size(tools)];
        // Positions step by 37 and 53, wrapped at 380 and 280; element 11, for example, sits at
        // (27, 23).
        const double x = (i * 37) % 380, y = (i * 53) % 280;
        if (f.tool == DrawingTool::text) {
            f.points = {QPointF(x, y)};
            f.text = QStringLiteral("Band %1").arg(i);
        } else {
            // Six points 7 apart in x, with y swinging up to 25 either way, so many of them cross
            // band edges.
            for (int p = 0; p < 6; ++p)
                f.points.append(QPointF(x + p * 7, y + 25 * std::sin(p + i)));
        }
        f.color = QColor::fromHsv((i * 29) % 360, 200, 230);
        f.thickness = 2 + i % 9;
        f.opacity = f.tool == DrawingTool::highlighter ? 0.4 : 1.0;
        f.isFilled = i % 4 == 0;
        elements.append(DrawingElement(std::move(f)));
    }
    return elements;
}
