#pragma once

#include "state/DrawingState.h"
#include "state/DrawingTool.h"
#include "ui/CornerHandles.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

// The canvas drag of one overlay view: the press picks the handlers by tool and by what lies
// under it, and they turn the rest of the drag into drawing-state operations until it ends.
// The view feeds it pointer locations in its own coordinates, in draw mode only.
class OverlayGesture final : public QObject {
    Q_OBJECT
public:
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
    // On the selection's corners; later handles lie on top of earlier ones, and a box too small
    // grows from its left and top edges.
    static constexpr CornerHandles kHandles{{kHandleDiameter, kHandleHitGrow, CornerHandles::Placement::onCorners,
        CornerHandles::Overlap::laterWins, kMinimumBoxSide, CornerHandles::MakeUp::rightAndBottom}};

    explicit OverlayGesture(DrawingState& state, QObject* parent = nullptr);

    // `onBadge`: the press lands on the mode badge, which takes it and does nothing with it.
    void beginDrag(QPointF location, bool onBadge = false);
    void continueDrag(QPointF location);
    void releaseDrag(QPointF location);
    // The release, or the end forced by leaving draw mode or hiding: whatever the press began ends.
    void finishDrag(bool released);

    bool isDragging() const { return m_route != DragRoute::none; }
    DragRoute dragRoute() const { return m_route; }
    bool isDrawing() const { return m_isDrawing; }
    bool isEraserStrokeActive() const { return m_isEraserStrokeActive; }
    std::optional<SelAction> selAction() const { return m_selAction; }
    bool isDraggingHandle() const { return m_isDraggingHandle; }

    // The selection's resize handles are shown, and which one a point takes.
    bool handlesShown() const;
    std::optional<HandlePos> handleAt(QPointF point) const;

signals:
    // A drag of the spotlight tool moved it.
    void spotlightMoved(QPointF position);
    // A click of the text tool: the field opens there.
    void textClicked(QPointF position);
    // A cut & move band large enough to lift, at its release.
    void liftRequested(QRectF band);

private:
    void handleDrawingChanged(QPointF location);
    void handleDrawingEnded(DragRoute route, bool released);
    void handleSelectionChanged(QPointF location);
    void handleSelectionEnded(bool released);
    void handleHandleChanged(QPointF translation);
    void handleHandleEnded();

    DrawingState& m_state;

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
};
