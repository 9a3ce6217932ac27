#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>

class QPainter;

// A soft shadow under a shape, blurred once per shape size, colour and radius and then reused,
// so forty buttons cost forty image blits rather than forty blurs per frame. The images kept
// stay within a few megabytes; HeldShadow keeps the one shadow of a shape whose size changes.
struct DropShadow {
    static constexpr qsizetype kCacheBytes = 4 << 20;

    // `radius` is the blur radius in points; the shadow is `shape` moved by `offset`.
    static void paint(
        QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset = {});
    static int cachedCount();
    static qsizetype cachedBytes();
    static void clearCache();

    // A shadow worked out for one painter: the shape at the origin, where it goes, and the key
    // of its image (equal keys, equal images).
    struct Placed {
        QPainterPath local;
        QPointF topLeft;
        double radius = 0;
        double scale = 1;
        QString key;
    };
    // Nothing for a shadow that shows nothing (an empty shape, a clear colour, a radius that is no number).
    static std::optional<Placed> place(
        const QPainter& painter, const QPainterPath& shape, const QColor& color, double radius);
    static QImage render(const QPainterPath& local, const QColor& color, double radius, double scale);
    static void draw(QPainter& painter, const Placed& placed, const QImage& image, QPointF offset);
};
