#pragma once

#include "state/InteractionModeManager.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

// The badge naming the mode just switched to. Painted by the canvas, which decides where and
// for how long it shows.
class ModeIndicatorView {
public:
    explicit ModeIndicatorView(InteractionMode shownMode)
        : mode(shownMode)
    {
    }

    InteractionMode mode;

    QSizeF size() const;
    // The area it paints for a badge placed at `frame`, its shadow included.
    static QRectF paintedArea(const QRectF& frame);
    void paint(QPainter& painter, const QRectF& frame, double opacity) const;
};
