#pragma once

#include "render/AbstractDrawingCanvas.h"
#include "state/DrawingState.h"

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <memory>

class FramePacer;
class GpuRenderer;
class QPainter;
class Scheduler;

// A canvas drawn by the GPU renderer. It renders a frame only when the drawing changed or a
// laser is still fading, and reads back only the pixels a repaint asks for.
class GpuDrawingCanvas final : public AbstractDrawingCanvas {
    Q_OBJECT
public:
    // The pacer is the clock of the laser's fade, as for the vector canvas.
    GpuDrawingCanvas(DrawingState& state, GpuRenderer& renderer, FramePacer& pacer, QObject* parent = nullptr);
    // The same, owning the renderer it draws with.
    GpuDrawingCanvas(
        DrawingState& state, std::unique_ptr<GpuRenderer> renderer, FramePacer& pacer, QObject* parent = nullptr);
    ~GpuDrawingCanvas() override;

    // The canvas's size in points and the pixel ratio of its display.
    void setGeometry(QSize size, double devicePixelRatio) override;
    QSize size() const { return m_size; }

    // Paints what lies in `area` (points); replacing, it clears the area first.
    void paint(QPainter& painter, const QRectF& area, Base base = Base::blend) override;
    bool isAnimating() const override { return m_frameScheduled; }
    // Frames rendered so far, for tests.
    int framesRendered() const { return m_framesRendered; }

private:
    void onElementsChanged(ElementsChange change);
    void invalidate();
    qsizetype cacheableCount() const;
    QRectF fadingLaserArea() const;
    void scheduleFrameIfFading();
    void onFrame();

    // Announces an area grown by the antialiasing the renderer's bounds leave out.
    void requestUpdate(const QRectF& area);

    DrawingState& m_state;
    std::unique_ptr<GpuRenderer> m_ownedRenderer;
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
