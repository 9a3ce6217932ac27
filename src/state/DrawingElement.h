#pragma once

#include "state/DrawingTool.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QUuid>

#include <optional>

// The fields of one annotation, a plain record.
struct ElementFields {
    QUuid id;
    DrawingTool tool = DrawingTool::pen;
    QList<QPointF> points;
    QColor color;
    double thickness = 3.0;
    double opacity = 1.0;
    QDateTime timestamp;
    std::optional<double> blurRadius;
    std::optional<double> glowIntensity;
    std::optional<TextureType> textureType;
    std::optional<double> animationSpeed;
    std::optional<QString> text;
    bool isFilled = false;
};

// One annotation: a value type that shares its fields until one copy changes, so an undo
// snapshot of a whole drawing costs one pointer per element. Read with `e->points`,
// change with `e.edit().points`.
class DrawingElement {
public:
    DrawingElement();
    DrawingElement(ElementFields fields); // NOLINT(google-explicit-constructor): a record converts freely

    const ElementFields* operator->() const { return &d->fields; }
    const ElementFields& fields() const { return d->fields; }
    ElementFields& edit() { return d->fields; }

    // Computed on every read: text elements get the box of their text, others the points' box.
    QRectF boundingBox() const;
    // Shapes and text hit anywhere in their grown box; strokes within `threshold` of a segment.
    bool contains(QPointF point, double threshold) const;

private:
    struct Shared : QSharedData {
        ElementFields fields;
    };
    QSharedDataPointer<Shared> d;
};
// Only a shared pointer inside: lists may move elements by their bytes when they grow.
Q_DECLARE_TYPEINFO(DrawingElement, Q_RELOCATABLE_TYPE);

// The opaque patch cut & move leaves where a screen region was lifted away.
struct LiftedCover {
    QUuid id;
    QRectF rect;
    std::optional<QImage> image;
    QColor fillColor;
};
