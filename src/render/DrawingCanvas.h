#pragma once

#include "render/AbstractDrawingCanvas.h"
#include "render/ElementPainter.h"
#include "render/LayerAhead.h"
#include "render/StrokePieceLayer.h"
#include "state/DrawingElement.h"
#include "state/DrawingState.h"
#include "state/DrawingTool.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QUuid>

#include <array>

class FramePacer;
class QPainter;
class Scheduler;

// The vector renderer of one canvas. Finished elements are drawn once into a layer at the
// display's pixel ratio; each repaint blits the asked-for area of it and draws only what is
// still live (the stroke being drawn, fading lasers and what lies above them) on top.
class DrawingCanvas final : public AbstractDrawingCanvas {
    Q_OBJECT
public:
    // The pacer is the clock of the laser's fade: a frame of it each time it ticks.
    DrawingCanvas(DrawingState& state, FramePacer& pacer, bool animated = true, QObject* parent = nullptr);

    // The canvas's size in points and the pixel ratio of its display; rebuilds the layer.
    void setGeometry(QSize size, double devicePixelRatio) override;
    QSize size() const { return m_size; }
    // While its layer holds nothing, paints one of `elements` on another thread; the next rebuild
    // takes it when the drawing then begins with these very elements at this geometry.
    void paintAhead(const QList<DrawingElement>& elements, QSize size, double devicePixelRatio) override;
    // Off where another canvas replaces this one at its first show: its layer would go unused.
    void setPaintsAhead(bool on) { m_paintsAhead = on; }
    // How many layers painted ahead the canvas took in place of painting its own.
    int layersTakenAhead() const { return m_layersTakenAhead; }

    // Paints what lies in `area` (points); the painter may be clipped to it.
    void paint(QPainter& painter, const QRectF& area, Base base = Base::blend) override;
    // Paints every element from scratch, with no layer: the reference look.
    void paintUncached(QPainter& painter) const;
    bool isAnimating() const override { return m_frameScheduled; }
    // How many elements the layer holds (the rest are drawn on every repaint).
    qsizetype cachedCount() const { return m_inLayer.size(); }
    // A rebuild of a large drawing waits for the next paint.
    bool isRebuildDue() const { return m_rebuildDue; }

private:
    void onElementsChanged(ElementsChange change);
    void rebuildLayer();
    // Rebuilds now, or marks a large rebuild due at the next paint or change.
    void rebuildLayerSoon();
    void settleLayer();
    // Whether the stashed layer shows the start of the drawing as it now is.
    bool stashFits() const;
    void extendLayer();
    // Repaints the layer only where its elements differ from the drawing's, into `dirty`;
    // false where starting over is as cheap or the difference cannot be told.
    bool repaintChangedArea(QRectF& dirty);
    // The live elements other than the preview: lasers and what follows them.
    QList<DrawingElement> liveExtras() const;
    bool isCacheable(const DrawingElement& element) const;
    void scheduleFrameIfFading();
    void onFrame();
    bool hasFadingLaser() const;
    const DrawingElement* preview() const;
    QSize layerPixels() const { return pixelsOf(m_size, m_dpr); }
    static QSize pixelsOf(QSize size, double devicePixelRatio);
    // Puts a layer painted ahead in place when it shows the drawing as it now is.
    bool takeLayerAhead();
    // Brings the piece layer up to the stroke being drawn; `grewByOne` when only a point was added.
    void updateLiveStroke(const DrawingElement* preview, bool grewByOne);

    DrawingState& m_state;
    FramePacer& m_pacer;
    Scheduler& m_scheduler;
    bool m_animated;
    QSize m_size;
    double m_dpr = 1.0;
    QImage m_layer;
    // The elements the layer holds, in order from the drawing's first, sharing their fields with
    // the drawing's: a change of an element gives it fields of its own, which tells what changed.
    QList<DrawingElement> m_inLayer;
    // The layer before the last rebuild and what it held: one image at most, kept for the
    // drawing's return.
    QImage m_stash;
    QList<DrawingElement> m_stashed;
    QList<DrawingElement> m_lastLiveExtras;
    // The preview as last announced, to know what area its next change uncovers.
    QRectF m_lastPreviewBounds;
    QUuid m_lastPreviewId;
    qsizetype m_lastPreviewSize = 0;
    std::array<QPointF, 2> m_lastPreviewTail;
    bool m_frameScheduled = false;
    bool m_rebuildDue = false;
    // The pen or highlighter stroke being drawn: a new point stamps the one piece it finished
    // and the one that follows the pointer, instead of stroking the curve around it again.
    StrokePieceLayer m_live;
    bool m_liveActive = false; // the layer holds the preview
    qsizetype m_livePieces = 0; // pieces stamped for good
    LayerAhead m_ahead;
    bool m_paintsAhead = true;
    int m_layersTakenAhead = 0;
};
