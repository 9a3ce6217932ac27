#pragma once

#include "state/DrawingElement.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>

class QPainter;

// What draws the drawing of one canvas, the vector renderer or the GPU one: the view sizes it,
// asks it to paint areas and repaints where it says.
class AbstractDrawingCanvas : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What the drawing is painted over: blended over what the painter's device holds, or
    // replacing it (the caller then need not clear the area first).
    enum class Base { blend, replace };

    // The canvas's size in points and the pixel ratio of its display.
    virtual void setGeometry(QSize size, double devicePixelRatio) = 0;
    // A drawing the canvas is likely to show first, at the geometry it will likely have: a
    // canvas may get ready for it ahead. Nothing by default.
    virtual void paintAhead(const QList<DrawingElement>& elements, QSize size, double devicePixelRatio)
    {
        (void)elements;
        (void)size;
        (void)devicePixelRatio;
    }
    // Paints what lies in `area` (points); the painter may be clipped to it.
    virtual void paint(QPainter& painter, const QRectF& area, Base base = Base::blend) = 0;
    virtual bool isAnimating() const = 0;

signals:
    // Part of the canvas looks different, antialiasing included; a null rectangle means all of it.
    void updateRequested(const QRectF& area);
};
