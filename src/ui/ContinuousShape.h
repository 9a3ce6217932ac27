#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded rectangles whose corners ease into the edges (no visible kink where the arc meets
// the straight edge), the look of every panel, button and bubble.
struct ContinuousShape {
    static QPainterPath roundedRect(const QRectF& rect, double radius);
    static QPainterPath capsule(const QRectF& rect);
    // The same shape drawn `inset` inside, for borders that lie within the shape.
    static QPainterPath roundedRectInset(const QRectF& rect, double radius, double inset);
};
