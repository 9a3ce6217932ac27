#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The dark board with a grid that hides the screen in whiteboard mode.
struct WhiteboardBackground {
    QColor bg;
    QColor grid;
    double step;

    static WhiteboardBackground standard();
    // Grid positions along one side: 0, step, 2 step, ... not past `length`.
    int lineCount(double length) const;
    void paint(QPainter& painter, const QRectF& area, QSizeF canvasSize) const;
};
