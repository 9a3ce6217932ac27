#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

// Dims the display except a soft round hole around `center`.
struct SpotlightOverlay {
    QPointF center;
    double radius;

    static constexpr double kDimAlpha = 0.72;

    // The dim's own alpha at `distance` from the centre.
    double dimAlphaAt(double distance) const;
    // Only the hole varies; everything outside it is the plain dim.
    QRectF holeArea() const;
    void paint(QPainter& painter, const QRectF& area) const;
};
