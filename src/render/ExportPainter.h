#pragma once

#include "state/DrawingElement.h"

#include <QList>
#include <QRectF>

class QPainter;

// Draws elements for an exported file: a still picture of the finished drawing, in the
// painter's coordinates (one unit per canvas point, origin top-left). Safe on any thread.
class ExportPainter {
public:
    static void paintElements(QPainter& painter, const QList<DrawingElement>& elements);
    static void paintElement(QPainter& painter, const DrawingElement& element);

    // The box of a two-point shape: from the first to the last point, whichever way it was dragged.
    static QRectF shapeRect(const DrawingElement& element);
};
