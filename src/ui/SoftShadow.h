#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// A blurred shadow behind a rounded rectangle, drawn as rings of falling alpha: close enough to
// a Gaussian for small badges, and cheap.
void paintSoftShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, double radius,
    QPointF offset = {});
