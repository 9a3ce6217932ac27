#include "ui/OverlayView.h"

#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "render/ActiveRenderer.h"
#include "render/DrawingCanvas.h"
#include "render/GpuDrawingCanvas.h"
#include "render/GpuRenderer.h"
#include "state/NotificationNames.h"
#include "ui/KeystrokeHintView.h"
#include "ui/ModeIndicatorView.h"
#include "ui/SpotlightOverlay.h"
#include "ui/TextInputOverlay.h"
#include "ui/ToolCursor.h"
#include "ui/ToolUiInfo.h"
#include "ui/WhiteboardBackground.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::array kHandles{OverlayView::HandlePos::topLeft, OverlayView::HandlePos::topRight,
    OverlayView::HandlePos::bottomLeft, OverlayView::HandlePos::bottomRight};
const QColor kHintOrange = QColor::fromRgbF(0.96f, 0.45f, 0.08f);
const QColor kHintPink = QColor::fromRgbF(0.91f, 0.16f, 0.6f);
// Outline and antialiasing room around the selection visuals.
constexpr double kVisualsMargin = 3;

QColor atOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

OverlayView::OverlayView(DrawingState& drawingState, InteractionModeManager& interactionMode, QWidget* parent)
    : OverlayView(drawingState, interactionMode, Scheduler::shared(), parent)
{
}

OverlayView::OverlayView(
    DrawingState& drawingState, InteractionModeManager& interactionMode, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_state(drawingState)
    , m_modes(interactionMode)
    , m_scheduler(scheduler)
    , m_pacer(scheduler)
    , m_canvas(std::make_unique<DrawingCanvas>(drawingState, m_pacer, true))
    , m_whiteboardOpacity(drawingState.whiteboardMode() ? 1.0 : 0.0)
{
    connect(&m_badgeOpacity, &AnimatedValue::valueChanged, this,
        [this] { updateArea(ModeIndicatorView::paintedArea(modeIndicatorFrame())); });
    connect(&m_hintProgress, &AnimatedValue::valueChanged, this,
        [this] { updateArea(KeystrokeHintView::paintedArea(hintFrame())); });
    connect(&m_whiteboardOpacity, &AnimatedValue::valueChanged, this, [this] { update(); });
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint fills its whole area itself
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    m_textField = new TextInputOverlay(this);
    m_textField->hide();
    m_textField->onCommit = [this] { commitText(); };
    m_textField->onCancel = [this] { cancelText(); };

    // The vector canvas's areas hold their antialiasing already.
    connect(m_canvas.get(), &DrawingCanvas::updateRequested, this,
        [this](const QRectF& area) { m_pacer.requestPaint(area.isNull() ? rect() : area.toAlignedRect()); });
    connect(&m_pacer, &FramePacer::paintDue, this, [this](const QRegion& region) { update(region); });
    connect(&m_state, &DrawingState::selectedToolChanged, this, &OverlayView::handleToolChange);
    connect(&m_state, &DrawingState::selectedElementIDsChanged, this, &OverlayView::updateSelectionArea);
    connect(&m_state, &DrawingState::selectionRubberBandChanged, this, &OverlayView::updateSelectionArea);
    connect(&m_state, &DrawingState::elementsChanged, this, &OverlayView::updateSelectionArea);
    connect(&m_state, &DrawingState::liftedCoversChanged, this, qOverload<>(&QWidget::update));
    // The rest of that drag moves nothing: its step is taken, and undo has just gone past it.
    connect(&m_state, &DrawingState::moveGestureInterrupted, this, [this] { finishDrag(false); });
    connect(&m_state, &DrawingState::whiteboardModeChanged, this, [this](bool on) {
        m_whiteboardOpacity.animateTo(on ? 1.0 : 0.0, Ease{kWhiteboardFadeMs, QEasingCurve::InOutQuad});
    });
    connect(&m_state, &DrawingState::selectedColorChanged, m_textField, &TextInputOverlay::setColor);
    connect(&m_state, &DrawingState::strokeThicknessChanged, this, [this](double thickness) {
        m_textField->setFontSize(thickness);
        if (spotlightShown())
            update();
    });

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(
        Notifications::interactionModeChanged, this, [this](const Notification&) { handleModeChange(); });
    center.addObserver(Notifications::cancelTextInput, this, [this](const Notification&) { cancelText(); });
    center.addObserver(Notifications::keystrokeHint, this, [this](const Notification& n) { showKeystrokeHint(n); });
    updateCursor();
}

OverlayView::~OverlayView()
{
    NotificationCenter::defaultCenter().removeObservers(this);
}

bool OverlayView::inDrawMode() const
{
    return m_modes.currentMode() == InteractionMode::draw;
}

QString OverlayView::pendingText() const
{
    return m_textField->text();
}

bool OverlayView::isAnimating() const
{
    return (m_canvas ? m_canvas->isAnimating() : m_gpuCanvas->isAnimating()) || m_badgeOpacity.isRunning()
        || m_hintProgress.isRunning() || m_whiteboardOpacity.isRunning();
}

QColor OverlayView::accentColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

// ---- Layout

QRectF OverlayView::modeIndicatorFrame() const
{
    const QSizeF size = ModeIndicatorView(m_modes.currentMode()).size();
    return {(width() - size.width()) / 2, height() - kBadgeBottomGap - size.height(), size.width(), size.height()};
}

QRectF OverlayView::hintFrame() const
{
    if (!m_hintTool)
        return {};
    const QSizeF size = KeystrokeHintView{*m_hintTool, m_hintKey, kHintOrange, kHintPink}.size();
    return {(width() - size.width()) / 2, height() - kHintBottomGap - size.height(), size.width(), size.height()};
}

bool OverlayView::handlesShown() const
{
    const DrawingTool tool = m_state.selectedTool();
    if (tool != DrawingTool::select && tool != DrawingTool::cutMove)
        return false;
    if (m_state.selectedElementIDs().isEmpty() || !m_state.selectedBoundingBox())
        return false;
    return !m_state.selectedElementsAreAllText();
}

QPointF OverlayView::handleCentre(HandlePos handle, const QRectF& box)
{
    switch (handle) {
    case HandlePos::topLeft:
        return box.topLeft();
    case HandlePos::topRight:
        return box.topRight();
    case HandlePos::bottomLeft:
        return box.bottomLeft();
    case HandlePos::bottomRight:
        return box.bottomRight();
    }
    return box.topLeft();
}

std::optional<OverlayView::HandlePos> OverlayView::handleAt(QPointF point) const
{
    if (!handlesShown())
        return std::nullopt;
    const QRectF box = *m_state.selectedBoundingBox();
    const double reach = kHandleDiameter / 2 + kHandleHitGrow;
    // Later handles lie on top of earlier ones.
    std::optional<HandlePos> hit;
    for (HandlePos handle : kHandles) {
        const QPointF d = point - handleCentre(handle, box);
        if (std::hypot(d.x(), d.y()) <= reach)
            hit = handle;
    }
    return hit;
}

QRectF OverlayView::newBoxForHandle(HandlePos handle, const QRectF& a, QPointF t)
{
    double minX = a.left(), minY = a.top(), maxX = a.right(), maxY = a.bottom();
    switch (handle) {
    case HandlePos::topLeft:
        minX += t.x();
        minY += t.y();
        break;
    case HandlePos::topRight:
        minY += t.y();
        maxX += t.x();
        break;
    case HandlePos::bottomLeft:
        minX += t.x();
        maxY += t.y();
        break;
    case HandlePos::bottomRight:
        maxX += t.x();
        maxY += t.y();
        break;
    }
    if (maxX - minX < kMinimumBoxSide)
        maxX = minX + kMinimumBoxSide;
    if (maxY - minY < kMinimumBoxSide)
        maxY = minY + kMinimumBoxSide;
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- Painting

void OverlayView::updateArea(const QRectF& area)
{
    if (!area.isEmpty())
        update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void OverlayView::updateCanvasArea(const QRectF& area)
{
    m_pacer.requestPaint(area.isNull() ? rect() : area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void OverlayView::paintEvent(QPaintEvent* event)
{
    // A no-op unless the size changed or a new display brought a new pixel ratio.
    setCanvasGeometry();
    QPainter painter(this);
    // Separate rectangles are painted apart, so two small far-off changes stay small.
    for (const QRect& rect : event->region()) {
        painter.save();
        painter.setClipRect(rect);
        paintLayers(painter, rect);
        painter.restore();
    }
}

void OverlayView::paintLayers(QPainter& painter, const QRectF& area)
{
    const double board = m_whiteboardOpacity.value();
    bool underDrawing = board > 0;
    for (const LiftedCover& cover : m_state.liftedCovers())
        underDrawing = underDrawing || cover.rect.intersects(area);
    if (underDrawing || !m_canvas) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (board > 0) {
            painter.setOpacity(board);
            WhiteboardBackground::standard().paint(painter, area, size());
            painter.setOpacity(1);
        }
        for (const LiftedCover& cover : m_state.liftedCovers())
            if (cover.rect.intersects(area))
                painter.fillRect(cover.rect, cover.fillColor);
        if (m_gpuCanvas)
            m_gpuCanvas->paint(painter, area);
        else
            m_canvas->paint(painter, area);
    } else {
        // Nothing lies under the drawing here: its layer replaces the old pixels outright.
        m_canvas->paint(painter, area, DrawingCanvas::Base::replace);
    }

    if (m_showModeIndicator) {
        const QRectF frame = modeIndicatorFrame();
        if (ModeIndicatorView::paintedArea(frame).intersects(area))
            ModeIndicatorView(m_modes.currentMode()).paint(painter, frame, m_badgeOpacity.value());
    }
    paintSelectionVisuals(painter);
    if (handlesShown())
        paintHandles(painter);
    if (spotlightShown())
        SpotlightOverlay{*m_spotlightPosition, m_state.strokeThickness() * kSpotlightRadiusPerPoint}.paint(
            painter, area);
    if (m_hintTool && m_hintProgress.value() > 0) {
        const QRectF frame = hintFrame();
        if (KeystrokeHintView::paintedArea(frame).intersects(area)) {
            const double p = m_hintProgress.value();
            const double scale = m_hintLeaving ? 1.0 : 0.82 + 0.18 * p;
            KeystrokeHintView{*m_hintTool, m_hintKey, kHintOrange, kHintPink}.paint(painter, frame, p, scale);
        }
    }
}

void OverlayView::paintSelectionVisuals(QPainter& painter) const
{
    const bool boxShown = m_state.selectedTool() == DrawingTool::select && !m_state.selectedElementIDs().isEmpty();
    if (!boxShown && !m_state.selectionRubberBand())
        return;
    const QColor accent = accentColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto band = m_state.selectionRubberBand()) {
        const QRectF b = band->normalized();
        const QSizeF shown(std::max(b.width(), 1.0), std::max(b.height(), 1.0));
        const QRectF r(b.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        painter.fillRect(r, atOpacity(accent, 0.05));
        QPen pen(atOpacity(accent, 0.8), 1);
        pen.setDashPattern({5, 3});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
    if (boxShown) {
        if (const auto box = m_state.selectedBoundingBox()) {
            QPen pen(accent, 1.5);
            pen.setDashPattern({6 / 1.5, 4 / 1.5}); // dash lengths are in pen widths
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box->adjusted(-1, -1, 1, 1));
        }
    }
    painter.restore();
}

void OverlayView::paintHandles(QPainter& painter) const
{
    const QRectF box = *m_state.selectedBoundingBox();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accentColor(), 1.5));
    painter.setBrush(Qt::white);
    for (HandlePos handle : kHandles)
        painter.drawEllipse(handleCentre(handle, box), kHandleDiameter / 2, kHandleDiameter / 2);
    painter.restore();
}

QRectF OverlayView::selectionVisualsArea() const
{
    QRectF area;
    if (const auto band = m_state.selectionRubberBand())
        area = band->normalized().adjusted(-kVisualsMargin, -kVisualsMargin, kVisualsMargin, kVisualsMargin);
    if (m_state.selectedElementIDs().isEmpty())
        return area;
    if (const auto box = m_state.selectedBoundingBox()) {
        const double grow = kHandleDiameter / 2 + kVisualsMargin;
        area = area.united(box->adjusted(-grow, -grow, grow, grow));
    }
    return area;
}

void OverlayView::updateSelectionArea()
{
    const QRectF now = selectionVisualsArea();
    updateArea(m_lastSelectionArea);
    updateArea(now);
    m_lastSelectionArea = now;
}

bool OverlayView::spotlightShown() const
{
    return m_state.selectedTool() == DrawingTool::spotlight && m_spotlightPosition.has_value();
}

QRectF OverlayView::spotlightHoleArea() const
{
    if (!m_spotlightPosition)
        return {};
    return SpotlightOverlay{*m_spotlightPosition, m_state.strokeThickness() * kSpotlightRadiusPerPoint}.holeArea();
}

void OverlayView::setSpotlightPosition(QPointF position)
{
    if (m_spotlightPosition == position)
        return;
    const bool wasShown = spotlightShown();
    const QRectF before = spotlightHoleArea();
    m_spotlightPosition = position;
    if (!wasShown && spotlightShown()) {
        update(); // the dim appears everywhere
        return;
    }
    if (spotlightShown()) {
        updateArea(before);
        updateArea(spotlightHoleArea());
    }
}

// ---- Geometry and life

void OverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setCanvasGeometry();
}

void OverlayView::setCanvasGeometry()
{
    // With no screen left (all unplugged) the pacer falls back to its default rate.
    const QScreen* display = screen();
    m_pacer.setRefreshRate(display ? display->refreshRate() : 0);
    if (m_gpuCanvas)
        m_gpuCanvas->setGeometry(size(), devicePixelRatioF());
    else
        m_canvas->setGeometry(size(), devicePixelRatioF());
}

// Only when asked for: the vector renderer stays the default. Failing, it stays in place.
void OverlayView::tryGpuRenderer()
{
    m_triedGpuRenderer = true;
    if (!GpuRenderer::isRequested())
        return;
    GpuRendererFailure failure;
    m_gpuRenderer = GpuRenderer::create(&failure);
    if (!m_gpuRenderer) {
        std::printf("%s\n", failure.consoleText().toUtf8().constData());
        std::fflush(stdout);
        return;
    }
    m_gpuCanvas = std::make_unique<GpuDrawingCanvas>(m_state, *m_gpuRenderer, m_pacer);
    connect(m_gpuCanvas.get(), &GpuDrawingCanvas::updateRequested, this, &OverlayView::updateCanvasArea);
    m_canvas.reset();
    ActiveRenderer::shared().setKind(ActiveRenderer::Kind::gpu);
    update();
}

void OverlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_triedGpuRenderer)
        tryGpuRenderer();
    setCanvasGeometry();
    // Each appearance asks; the state reads the file only when it is not the one it already holds.
    m_state.loadAnnotations();
}

void OverlayView::hideEvent(QHideEvent* event)
{
    finishDrag(false);
    QWidget::hideEvent(event);
}

// ---- Input routing

void OverlayView::mousePressEvent(QMouseEvent* event)
{
    if (!inDrawMode() || event->button() != Qt::LeftButton || m_route != DragRoute::none) {
        event->ignore();
        return;
    }
    beginDrag(event->position());
}

void OverlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (!inDrawMode()) {
        event->ignore();
        return;
    }
    if (m_route == DragRoute::none) {
        // Hover: the tool's cursor and the spotlight follow the pointer.
        setCursor(ToolCursor::cursor(m_state.selectedTool()));
        setSpotlightPosition(event->position());
        return;
    }
    continueDrag(event->position());
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_route == DragRoute::none) {
        event->ignore();
        return;
    }
    m_dragLast = event->position();
    finishDrag(true);
}

void OverlayView::beginDrag(QPointF location)
{
    m_dragStart = m_dragLast = location;
    m_routeTool = m_state.selectedTool();
    if (m_showModeIndicator && modeIndicatorFrame().contains(location)) {
        m_route = DragRoute::badge; // the badge takes the press and does nothing with it
        return;
    }
    if (const auto handle = handleAt(location)) {
        m_route = DragRoute::handle;
        m_routeHandle = *handle;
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
    handleDrawingChanged(location);
}

void OverlayView::continueDrag(QPointF location)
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

void OverlayView::finishDrag(bool released)
{
    const DragRoute route = m_route;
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

void OverlayView::handleDrawingChanged(QPointF location)
{
    switch (m_route) {
    case DragRoute::spotlight:
        setSpotlightPosition(location);
        return;
    case DragRoute::eraser:
        if (!m_isEraserStrokeActive) {
            m_state.beginEraseStroke();
            m_isEraserStrokeActive = true;
        }
        m_state.eraseAt(location);
        return;
    case DragRoute::text:
        return; // the field opens at the release
    case DragRoute::stroke:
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

void OverlayView::handleDrawingEnded(DragRoute route, bool released)
{
    switch (route) {
    case DragRoute::eraser:
        if (m_isEraserStrokeActive)
            m_state.endEraseStroke();
        m_isEraserStrokeActive = false;
        return;
    case DragRoute::text: {
        const QPointF t = m_dragLast - m_dragStart;
        if (released && std::hypot(t.x(), t.y()) < kTextClickLimit)
            openTextField(m_dragStart);
        return;
    }
    case DragRoute::stroke:
    case DragRoute::spotlight:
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

void OverlayView::handleSelectionChanged(QPointF location)
{
    if (!m_selAction) {
        const QPointF s = m_dragStart;
        const auto box = m_state.selectedElementIDs().isEmpty() ? std::nullopt : m_state.selectedBoundingBox();
        // Left and top edges inside, right and bottom outside.
        const bool insideBox
            = box && s.x() >= box->left() && s.x() < box->right() && s.y() >= box->top() && s.y() < box->bottom();
        if (insideBox) {
            m_selAction = SelAction{SelAction::Kind::moving, s};
        } else if (m_routeTool == DrawingTool::cutMove) {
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
        m_state.setSelectionRubberBand(QRectF(std::min(location.x(), s.x()), std::min(location.y(), s.y()),
            std::abs(location.x() - s.x()), std::abs(location.y() - s.y())));
        return;
    }
    case SelAction::Kind::moving:
        m_state.moveSelected(location - m_selAction->last);
        m_selAction->last = location;
        return;
    }
}

void OverlayView::handleSelectionEnded(bool released)
{
    if (m_selAction && m_selAction->kind == SelAction::Kind::rubberBanding) {
        if (const auto band = m_state.selectionRubberBand(); band && released) {
            if (m_routeTool == DrawingTool::cutMove) {
                if (band->width() > kCaptureMinimum && band->height() > kCaptureMinimum)
                    NotificationCenter::defaultCenter().post(Notifications::captureAndLift, QVariant::fromValue(*band),
                        {{Notifications::captureCanvasKey, QVariant::fromValue<QObject*>(window())}});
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

void OverlayView::handleHandleChanged(QPointF translation)
{
    m_isDraggingHandle = true;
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
    if (m_resizeInitialBox && m_resizeSnapshot)
        m_state.resizeFromSnapshot(
            *m_resizeSnapshot, *m_resizeInitialBox, newBoxForHandle(m_routeHandle, *m_resizeInitialBox, translation));
}

void OverlayView::handleHandleEnded()
{
    if (m_resizeInitialBox)
        m_state.endMoveGesture();
    m_resizeInitialBox.reset();
    m_resizeSnapshot.reset();
    m_isDraggingHandle = false;
}

// ---- Mode, tool, text, hint

void OverlayView::handleModeChange()
{
    // Leaving draw mode ends the drag in progress, as a release would, so nothing stays open.
    if (!inDrawMode())
        finishDrag(false);
    m_showModeIndicator = true;
    m_badgeOpacity.animateTo(1.0, Ease{kBadgeFadeInMs, QEasingCurve::InOutQuad});
    // Plain timers: a later change does not cancel them.
    m_scheduler.after(std::chrono::milliseconds(kBadgeHoldMs), this, [this] {
        m_badgeOpacity.animateTo(0.0, Ease{kBadgeFadeOutMs, QEasingCurve::InOutQuad});
        m_scheduler.after(std::chrono::milliseconds(kBadgeFadeOutMs), this, [this] {
            m_showModeIndicator = false;
            updateArea(ModeIndicatorView::paintedArea(modeIndicatorFrame()));
        });
    });
    updateArea(ModeIndicatorView::paintedArea(modeIndicatorFrame()));
    updateCursor();
}

void OverlayView::handleToolChange(DrawingTool tool)
{
    if (tool != DrawingTool::cutMove && tool != DrawingTool::select)
        m_state.setSelectedElementIDs({});
    updateCursor();
    update(); // the spotlight's dim, the handles and the selection box depend on the tool
}

void OverlayView::updateCursor()
{
    setCursor(inDrawMode() ? ToolCursor::cursor(m_state.selectedTool()) : QCursor(Qt::ArrowCursor));
}

void OverlayView::openTextField(QPointF position)
{
    m_textInputPosition = position;
    m_textField->clear();
    m_textField->setColor(m_state.selectedColor());
    m_textField->setFontSize(m_state.strokeThickness());
    m_textField->placeAt(position);
    m_textField->show();
    m_textField->raise();
    m_textField->setFocus(Qt::OtherFocusReason);
    m_state.setTextInputActive(true);
}

void OverlayView::commitText()
{
    if (!m_textInputPosition)
        return;
    const QPointF position = *m_textInputPosition;
    const QString text = m_textField->text();
    m_textInputPosition.reset();
    m_textField->hide();
    m_textField->clear();
    m_state.addTextElement(position, text);
    m_state.setTextInputActive(false);
}

void OverlayView::cancelText()
{
    m_textInputPosition.reset();
    m_textField->hide();
    m_textField->clear();
    m_state.setTextInputActive(false);
}

void OverlayView::showKeystrokeHint(const Notification& notification)
{
    const QVariant tool = notification.userInfo.value(QStringLiteral("tool"));
    const QVariant key = notification.userInfo.value(QStringLiteral("key"));
    if (tool.metaType() != QMetaType::fromType<DrawingTool>() || key.metaType() != QMetaType::fromType<QString>())
        return;
    updateArea(KeystrokeHintView::paintedArea(hintFrame()));
    m_hintTool = tool.value<DrawingTool>();
    m_hintKey = key.toString();
    delete m_hintWorkItem; // a newer hint restarts the hold
    m_hintVisible = true;
    m_hintLeaving = false;
    m_hintProgress.animateTo(1.0, Spring{0.3, 0.65});
    m_hintWorkItem = new QObject(this);
    m_scheduler.after(std::chrono::milliseconds(kHintHoldMs), m_hintWorkItem, [this] { hideKeystrokeHint(); });
    updateArea(KeystrokeHintView::paintedArea(hintFrame()));
}

void OverlayView::hideKeystrokeHint()
{
    m_hintWorkItem->deleteLater();
    m_hintWorkItem = nullptr;
    m_hintVisible = false;
    m_hintLeaving = true;
    m_hintProgress.animateTo(0.0, Ease{kHintFadeOutMs, QEasingCurve::OutQuad});
}
