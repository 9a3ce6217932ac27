#pragma once

#include "render/FramePacer.h"
#include "state/DrawingState.h"
#include "state/DrawingTool.h"
#include "state/InteractionModeManager.h"
#include "ui/AnimatedValue.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

class DrawingCanvas;
class GpuDrawingCanvas;
class GpuRenderer;
class Scheduler;
class TextInputOverlay;

// The root view of a canvas window: stacks the layers of the canvas over its display and
// turns drags into drawing-state operations by tool and mode.
class OverlayView final : public QWidget {
    Q_OBJECT
public:
    enum class HandlePos { topLeft, topRight, bottomLeft, bottomRight };
    struct SelAction {
        enum class Kind { moving, rubberBanding };
        Kind kind;
        QPointF last; // moving: the location already applied to the selection
    };
    // The handlers a drag feeds, chosen at its press and kept to its release.
    enum class DragRoute { none, stroke, eraser, text, spotlight, selection, handle, badge };

    static constexpr double kHitThreshold = 12;
    static constexpr double kTextClickLimit = 8;
    static constexpr double kCaptureMinimum = 10;
    static constexpr double kHandleDiameter = 11;
    static constexpr double kHandleHitGrow = 10;
    static constexpr double kMinimumBoxSide = 10;
    static constexpr double kSpotlightRadiusPerPoint = 60;
    static constexpr double kBadgeBottomGap = 100;
    static constexpr double kHintBottomGap = 110;
    static constexpr int kBadgeFadeInMs = 300;
    static constexpr int kBadgeHoldMs = 1500;
    static constexpr int kBadgeFadeOutMs = 500;
    static constexpr int kHintHoldMs = 1400;
    static constexpr int kHintFadeOutMs = 250;
    static constexpr int kWhiteboardFadeMs = 400;

    OverlayView(DrawingState& drawingState, InteractionModeManager& interactionMode, QWidget* parent = nullptr);
    OverlayView(DrawingState& drawingState, InteractionModeManager& interactionMode, Scheduler& scheduler,
        QWidget* parent = nullptr);
    ~OverlayView() override;

    // The vector canvas; null once the GPU renderer draws this view.
    DrawingCanvas* canvas() { return m_canvas.get(); }
    GpuDrawingCanvas* gpuCanvas() { return m_gpuCanvas.get(); }
    TextInputOverlay& textField() { return *m_textField; }

    // View-local state, for the shell and for tests.
    DragRoute dragRoute() const { return m_route; }
    bool isDrawing() const { return m_isDrawing; }
    bool isEraserStrokeActive() const { return m_isEraserStrokeActive; }
    std::optional<SelAction> selAction() const { return m_selAction; }
    bool isDraggingHandle() const { return m_isDraggingHandle; }
    std::optional<QPointF> textInputPosition() const { return m_textInputPosition; }
    QString pendingText() const;
    std::optional<QPointF> spotlightPosition() const { return m_spotlightPosition; }
    bool showModeIndicator() const { return m_showModeIndicator; }
    double modeIndicatorOpacity() const { return m_badgeOpacity.value(); }
    std::optional<DrawingTool> hintTool() const { return m_hintTool; }
    QString hintKey() const { return m_hintKey; }
    bool hintVisible() const { return m_hintVisible; }
    double whiteboardOpacity() const { return m_whiteboardOpacity.value(); }
    bool isAnimating() const;

    QRectF modeIndicatorFrame() const;
    QRectF hintFrame() const;
    bool handlesShown() const;
    std::optional<HandlePos> handleAt(QPointF point) const;

    static QRectF newBoxForHandle(HandlePos handle, const QRectF& startBox, QPointF translation);
    static QPointF handleCentre(HandlePos handle, const QRectF& box);
    // The desktop's highlight colour stands in for the user's accent colour.
    static QColor accentColor();

    // Escape during text entry: the field closes and nothing is added.
    void cancelText();
    // The badge naming the tool a shortcut just chose, with the shortcut's text.
    void showKeystrokeHint(DrawingTool tool, const QString& key);

signals:
    // A cut-and-move band was released, in view coordinates.
    void liftRequested(const QRectF& band);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool inDrawMode() const;
    void tryGpuRenderer();
    void setCanvasGeometry();
    void paintLayers(QPainter& painter, const QRectF& area);
    void paintSelectionVisuals(QPainter& painter) const;
    void paintHandles(QPainter& painter) const;

    void beginDrag(QPointF location);
    void continueDrag(QPointF location);
    // The release, or the end forced by leaving draw mode or hiding: whatever the press began ends.
    void finishDrag(bool released);

    void handleDrawingChanged(QPointF location);
    void handleDrawingEnded(DragRoute route, bool released);
    void handleSelectionChanged(QPointF location);
    void handleSelectionEnded(bool released);
    void handleHandleChanged(QPointF translation);
    void handleHandleEnded();

    void handleModeChange();
    void handleToolChange(DrawingTool tool);
    void updateCursor();
    void openTextField(QPointF position);
    void commitText();
    void hideKeystrokeHint();
    void setSpotlightPosition(QPointF position);
    bool spotlightShown() const;
    QRectF spotlightHoleArea() const;
    QRectF selectionVisualsArea() const;
    void updateSelectionArea();
    void updateArea(const QRectF& area);
    // A canvas's request, painted with the next frame: a null rectangle means everything.
    void updateCanvasArea(const QRectF& area);

    DrawingState& m_state;
    InteractionModeManager& m_modes;
    Scheduler& m_scheduler;
    // Paces the canvas's repaints to the display; every other layer repaints when it changes.
    FramePacer m_pacer;
    std::unique_ptr<DrawingCanvas> m_canvas;
    std::unique_ptr<GpuRenderer> m_gpuRenderer;
    std::unique_ptr<GpuDrawingCanvas> m_gpuCanvas;
    bool m_triedGpuRenderer = false;
    TextInputOverlay* m_textField = nullptr;

    DragRoute m_route = DragRoute::none;
    DrawingTool m_routeTool = DrawingTool::pen;
    HandlePos m_routeHandle = HandlePos::topLeft;
    QPointF m_dragStart;
    QPointF m_dragLast;

    bool m_isDrawing = false;
    bool m_isEraserStrokeActive = false;
    std::optional<SelAction> m_selAction;
    std::optional<QRectF> m_resizeInitialBox;
    std::optional<ElementPointsSnapshot> m_resizeSnapshot;
    bool m_isDraggingHandle = false;
    std::optional<QPointF> m_textInputPosition;
    std::optional<QPointF> m_spotlightPosition;

    bool m_showModeIndicator = false;
    AnimatedValue m_badgeOpacity;
    std::optional<DrawingTool> m_hintTool;
    QString m_hintKey;
    bool m_hintVisible = false;
    bool m_hintLeaving = false;
    AnimatedValue m_hintProgress;
    QPointer<QObject> m_hintWorkItem;
    AnimatedValue m_whiteboardOpacity;

    QRectF m_lastSelectionArea;
};
