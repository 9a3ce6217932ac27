/*
 * Turns one pointer drag on the overlay into drawing-state edits. beginDrag picks a route once:
 * the badge, a resize handle, or else the selected tool's drag kind. continueDrag and releaseDrag
 * dispatch on that route. finishDrag clears the route, then ends whatever it started: a stroke, an
 * erase stroke, a text click, a selection move or band, or a handle resize. Calls come as
 * beginDrag, any number of continueDrag, then releaseDrag; a moveGestureInterrupted from the state
 * ends the drag early as not released.
 */
#include "ui/OverlayGesture.h"

#include "ui/ToolUiInfo.h"

#include <cmath>

OverlayGesture::OverlayGesture(DrawingState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    // The rest of that drag moves nothing: its step is taken, and undo has just gone past it.
    connect(&m_state, &DrawingState::moveGestureInterrupted, this, [this] { finishDrag(false); });
}

// Handles show only with the selection-kind tool and a non-empty selection that has a bounding box
// and is not made up only of text.
bool OverlayGesture::handlesShown() const
{
    if (toolUiInfo(m_state.selectedTool()).drag != ToolDrag::selection)
        return false;
    if (m_state.selectedElementIDs().isEmpty() || !m_state.selectedBoundingBox())
        return false;
    return !m_state.selectedElementsAreAllText();
}

std::optional<HandlePos> OverlayGesture::handleAt(QPointF point) const
{
    if (!handlesShown())
        return std::nullopt;
    return kHandles.at(point, *m_state.selectedBoundingBox());
}

void OverlayGesture::beginDrag(QPointF location, bool onBadge)
{
    m_dragStart = m_dragLast = location;
    // The tool is captured at the press, so later checks such as lifts use it even if the selected
    // tool changes mid-drag.
    m_routeTool = m_state.selectedTool();
    if (onBadge) {
        m_route = DragRoute::badge; // the badge takes the press and does nothing with it
        return;
    }
    if (const auto handle = handleAt(location)) {
        m_route = DragRoute::handle;
        m_routeHandle = *handle;
        // A zero translation at the press takes the resize snapshot before the pointer moves.
        handleHandleChanged({0, 0});
        return;
    }
    switch (toolUiInfo(m_routeTool).drag) {
    case ToolDrag::selection:
        m_route = DragRoute::selection;
        handleSelectionChanged(location);
        return;
    case ToolDrag::eraser:
        m_route = DragRoute::eraser;
        break;
    case ToolDrag::text:
        m_route = DragRoute::text;
        break;
    case ToolDrag::spotlight:
        m_route = DragRoute::spotlight;
        break;
    case ToolDrag::stroke:
        m_route = DragRoute::stroke;
        break;
    }
    // At the press, spotlight reports the point, eraser and stroke begin, and text waits for the
    // release.
    handleDrawingChanged(location);
}

void OverlayGesture::continueDrag(QPointF location)
{
    m_dragLast = location;
    switch (m_route) {
    case DragRoute::none:
    case DragRoute::badge:
        return;
    case DragRoute::stroke:
    case DragRoute::eraser:
    case DragRoute::text:
    case DragRoute::spotlight:
        handleDrawingChanged(location);
        return;
    case DragRoute::selection:
        handleSelectionChanged(location);
        return;
    case DragRoute::handle:
        handleHandleChanged(location - m_dragStart);
        return;
    }
}

void OverlayGesture::releaseDrag(QPointF location)
{
    m_dragLast = location;
    finishDrag(true);
}

void OverlayGesture::finishDrag(bool released)
{
    const DragRoute route = m_route;
    // The route is cleared before dispatch, so after an interruption the later continueDrag and
    // releaseDrag hit the none case and do nothing.
    m_route = DragRoute::none;
    switch (route) {
    case DragRoute::none:
    case DragRoute::badge:
        return;
    case DragRoute::stroke:
    case DragRoute::eraser:
    case DragRoute::text:
    case DragRoute::spotlight:
        handleDrawingEnded(route, released);
        return;
    case DragRoute::selection:
        handleSelectionEnded(released);
        return;
    case DragRoute::handle:
        handleHandleEnded();
        return;
    }
}

void OverlayGesture::handleDrawingChanged(QPointF location)
{
    switch (m_route) {
    case DragRoute::spotlight:
        emit spotlightMoved(location);
        return;
    case DragRoute::eraser:
        // The erase stroke opens on the first point and is closed at the end only if it was
        // opened.
        if (!m_isEraserStrokeActive) {
            m_state.beginEraseStroke();
            m_isEraserStrokeActive = true;
        }
        m_state.eraseAt(location);
        return;
    case DragRoute::text:
        return; // the field opens at the release
    case DragRoute::stroke:
        // The first point starts the stroke and each later one extends it.
        if (m_isDrawing) {
            m_state.continueDrawing(location);
        } else {
            m_isDrawing = true;
            m_state.startDrawing(location);
        }
        return;
    case DragRoute::none:
    case DragRoute::selection:
    case DragRoute::handle:
    case DragRoute::badge:
        return;
    }
}

void OverlayGesture::handleDrawingEnded(DragRoute route, bool released)
{
    switch (route) {
    case DragRoute::eraser:
        if (m_isEraserStrokeActive)
            m_state.endEraseStroke();
        m_isEraserStrokeActive = false;
        return;
    case DragRoute::text: {
        const QPointF t = m_dragLast - m_dragStart;
        // A text click fires only on a real release with the pointer within kTextClickLimit of the
        // press, at the press point; an interrupted drag opens nothing.
        if (released && std::hypot(t.x(), t.y()) < kTextClickLimit)
            emit textClicked(m_dragStart);
        return;
    }
    case DragRoute::stroke:
    case DragRoute::spotlight:
        // Both routes call finishStroke and reset the drawing flag.
        m_state.finishStroke();
        m_isDrawing = false;
        return;
    case DragRoute::none:
    case DragRoute::selection:
    case DragRoute::handle:
    case DragRoute::badge:
        return;
    }
}

void OverlayGesture::handleSelectionChanged(QPointF location)
{
    // Decided once, on the call at the press, from the press point: inside the current selection
    // box it moves; with a lifting tool it starts a band; on a hit element it selects it (keeping
    // a selection that already holds it) and moves; otherwise it clears the selection and starts a
    // band.
    if (!m_selAction) {
        const QPointF s = m_dragStart;
        const auto box = m_state.selectedElementIDs().isEmpty() ? std::nullopt : m_state.selectedBoundingBox();
        // Left and top edges inside, right and bottom outside.
        const bool insideBox
            = box && s.x() >= box->left() && s.x() < box->right() && s.y() >= box->top() && s.y() < box->bottom();
        if (insideBox) {
            m_selAction = SelAction{SelAction::Kind::moving, s};
        } else if (toolUiInfo(m_routeTool).lifts) {
            m_state.setSelectedElementIDs({});
            m_state.setSelectionRubberBand(QRectF(s, QSizeF(0, 0)));
            m_selAction = SelAction{SelAction::Kind::rubberBanding, {}};
        } else if (const auto hit = m_state.hitTest(s, kHitThreshold)) {
            if (!m_state.selectedElementIDs().contains((*hit)->id))
                m_state.setSelectedElementIDs({(*hit)->id});
            m_selAction = SelAction{SelAction::Kind::moving, s};
        } else {
            m_state.setSelectedElementIDs({});
            m_state.setSelectionRubberBand(QRectF(s, QSizeF(0, 0)));
            m_selAction = SelAction{SelAction::Kind::rubberBanding, {}};
        }
        // The whole move is one undo step, saved once at its end.
        if (m_selAction->kind == SelAction::Kind::moving)
            m_state.beginMoveGesture();
    }
    switch (m_selAction->kind) {
    case SelAction::Kind::rubberBanding: {
        const QPointF s = m_dragStart;
        // The band is normalised from press and pointer, e.g. press (100, 100) and pointer (40,
        // 130) give x 40, y 100, 60 by 30.
        m_state.setSelectionRubberBand(QRectF(std::min(location.x(), s.x()), std::min(location.y(), s.y()),
            std::abs(location.x() - s.x()), std::abs(location.y() - s.y())));
        return;
    }
    case SelAction::Kind::moving:
        // Moves by the step since the last point rather than from the press, then records the
        // point.
        m_state.moveSelected(location - m_selAction->last);
        m_selAction->last = location;
        return;
    }
}

void OverlayGesture::handleSelectionEnded(bool released)
{
    if (m_selAction && m_selAction->kind == SelAction::Kind::rubberBanding) {
        // Only a released band acts: a lifting tool asks for a capture when both sides exceed
        // kCaptureMinimum, other tools select what the band covers; the band is cleared either
        // way.
        if (const auto band = m_state.selectionRubberBand(); band && released) {
            if (toolUiInfo(m_routeTool).lifts) {
                if (band->width() > kCaptureMinimum && band->height() > kCaptureMinimum)
                    emit liftRequested(*band);
            } else {
                m_state.selectElements(*band);
            }
        }
        m_state.setSelectionRubberBand(std::nullopt);
    }
    if (m_selAction && m_selAction->kind == SelAction::Kind::moving)
        m_state.endMoveGesture();
    m_selAction.reset();
}

void OverlayGesture::handleHandleChanged(QPointF translation)
{
    m_isDraggingHandle = true;
    // The first call records the starting box and the points of each selected element; with no box
    // it returns and tries again on the next move.
    if (!m_resizeInitialBox) {
        const auto box = m_state.selectedBoundingBox();
        if (!box)
            return;
        m_resizeInitialBox = *box;
        ElementPointsSnapshot snapshot;
        const QSet<QUuid>& selected = m_state.selectedElementIDs();
        for (const DrawingElement& e : m_state.elements())
            if (selected.contains(e->id))
                snapshot.append({e->id, e->points});
        m_resizeSnapshot = std::move(snapshot);
        // One undo step and one save for the whole handle drag.
        m_state.beginMoveGesture();
    }
    // Each step resizes from the same snapshot and starting box with the full translation since
    // the press, never from the previous step's result.
    if (m_resizeInitialBox && m_resizeSnapshot)
        m_state.resizeFromSnapshot(
            *m_resizeSnapshot, *m_resizeInitialBox, kHandles.resized(m_routeHandle, *m_resizeInitialBox, translation));
}

void OverlayGesture::handleHandleEnded()
{
    // The move gesture is ended only if a snapshot began it.
    if (m_resizeInitialBox)
        m_state.endMoveGesture();
    m_resizeInitialBox.reset();
    m_resizeSnapshot.reset();
    m_isDraggingHandle = false;
}
