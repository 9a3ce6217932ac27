#pragma once

#include "state/DrawingElement.h"

#include <QImage>
#include <QList>
#include <QRectF>

class Scheduler;

// Brings a canvas's layer of finished elements up to the drawing by repainting only the area of
// the elements added or gone, where that is cheaper than painting the whole layer again.
class LayerPatch {
public:
    // `inLayer` lists what the layer holds, sharing fields with the drawing's elements; the first
    // `cacheable` of `elements` belong in it. On success the layer holds them, `inLayer` lists
    // them and `dirty` is the area repainted (points). False where starting over is as cheap or
    // the difference cannot be told; nothing is changed then.
    static bool apply(QImage& layer, QList<DrawingElement>& inLayer, const QList<DrawingElement>& elements,
        qsizetype cacheable, Scheduler& scheduler, QRectF& dirty);
};
