#pragma once

#include "render/FramePacer.h"
#include "state/DrawingState.h"
#include "state/DrawingTool.h"
#include "state/InteractionModeManager.h"
#include "ui/AnimatedValue.h"
#include "ui/OverlayGesture.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

class AbstractDrawingCanvas;
class ActiveRenderer;
class Scheduler;
class TextInputOverlay;

// The root view of a canvas window: stacks the layers of the canvas over its display and, in
// draw mode, hands its drags to the gesture that turns them into drawing-state operations.
class OverlayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSpotlightRadiusPerPoint = 60;
    static constexpr double kBadgeBottomGap = 100;
    static constexpr double kHintBottomGap = 110;
    static constexpr int kBadgeFadeInMs = 300;
    static constexpr int kBadgeHoldMs = 1500;
    static constexpr int kBadgeFadeOutMs = 500;
    static constexpr int kHintHoldMs = 1400;
    static constexpr int kHintFadeOutMs = 250;
    static constexpr int kWhiteboardFadeMs = 400;

    // `active` learns which renderer came up.
    OverlayView(DrawingState& drawingState, InteractionModeManager& interactionMode, Scheduler& scheduler,
        ActiveRenderer& active, QWidget* parent = nullptr);
    ~OverlayView() override;

    // The vector canvas, or the GPU one once it draws this view.
    AbstractDrawingCanvas& canvas() { return *m_canvas; }
    TextInputOverlay& textField() { return *m_textField; }

    // View-local state, for the shell and for tests.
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
    void tryRequestedCanvas();
    void setCanvas(std::unique_ptr<AbstractDrawingCanvas> canvas);
    void setCanvasGeometry();
    void paintLayers(QPainter& painter, const QRectF& area);
    void paintSelectionVisuals(QPainter& painter) const;
    void paintHandles(QPainter& painter) const;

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
    ActiveRenderer& m_activeRenderer;
    // Paces the canvas's repaints to the display; every other layer repaints when it changes.
    FramePacer m_pacer;
    std::unique_ptr<AbstractDrawingCanvas> m_canvas;
    bool m_triedRequestedCanvas = false;
    TextInputOverlay* m_textField = nullptr;
    OverlayGesture m_gesture;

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
