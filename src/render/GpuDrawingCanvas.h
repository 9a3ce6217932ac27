#pragma once

#include "state/DrawingState.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QRegion>
#include <QSize>

class FramePacer;
class GpuRenderer;
class QPainter;
class Scheduler;

// A canvas drawn by the GPU renderer. It renders a frame only when the drawing changed or a
// laser is still fading, and reads back only the pixels a repaint asks for.
class GpuDrawingCanvas final : public QObject {
    Q_OBJECT
public:
    // The pacer is the clock of the laser's fade, as for the vector canvas.
    GpuDrawingCanvas(DrawingState& state, GpuRenderer& renderer, FramePacer& pacer, QObject* parent = nullptr);

    // The canvas's size in points and the pixel ratio of its display.
    void setGeometry(QSize size, double devicePixelRatio);
    QSize size() const { return m_size; }

    // Paints what lies in `area` (points).
    void paint(QPainter& painter, const QRectF& area);
    bool isAnimating() const { return m_frameScheduled; }
    // Frames rendered so far, for tests.
    int framesRendered() const { return m_framesRendered; }

signals:
    // Part of the canvas looks different; a null rectangle means all of it.
    void updateRequested(const QRectF& area);

private:
    void onElementsChanged(ElementsChange change);
    void invalidate();
    qsizetype cacheableCount() const;
    QRectF fadingLaserArea() const;
    void scheduleFrameIfFading();
    void onFrame();

    DrawingState& m_state;
    GpuRenderer& m_renderer;
    FramePacer& m_pacer;
    Scheduler& m_scheduler;
    QSize m_size;
    double m_dpr = 1.0;
    // The last frame's pixels, read back piecewise: `m_fresh` says which are current.
    QImage m_image;
    QRegion m_fresh;
    bool m_frameStale = true;
    int m_framesRendered = 0;
    qsizetype m_lastCount = 0;
    QRectF m_lastPreviewBounds;
    bool m_frameScheduled = false;
};
