#pragma once

#include "state/DrawingElement.h"

#include <QDateTime>
#include <QImage>
#include <QList>

#include <atomic>

// Paints many finished elements into a layer at once: the layer is cut into horizontal bands,
// each painted on a thread of its own with only the elements that reach into it. A saved
// drawing of thousands of strokes then shows in a fraction of the time one thread takes.
class BandedLayerPainter {
public:
    // Below this many elements, one thread is as quick as starting the others.
    static constexpr qsizetype kMinimumElements = 256;
    static constexpr int kMaximumBands = 4;

    // Paints elements [from, to) over what `layer` holds, in order; the layer keeps its pixel ratio.
    // Once `stop` is set the bands leave off where they are and the layer is half painted.
    static void paint(QImage& layer, const QList<DrawingElement>& elements, qsizetype from, qsizetype to,
        const QDateTime& now, int bands = 0, const std::atomic<bool>* stop = nullptr);
    // How many bands paint() uses for `count` elements when not told.
    static int bandsFor(qsizetype count);
};
