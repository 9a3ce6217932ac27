#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// A soft shadow under a shape, blurred once per shape size, colour and radius and then reused,
// so forty buttons cost forty image blits rather than forty blurs per frame.
struct DropShadow {
    // `radius` is the blur radius in points; the shadow is `shape` moved by `offset`.
    static void paint(
        QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset = {});
    static int cachedCount();
    static void clearCache();
};
