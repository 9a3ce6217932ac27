/*
 * Ties one canvas window's drawing state, mode manager and gesture to its painting and input.
 * Signals from the state, the canvas and the gesture mark parts of the view dirty. Canvas requests
 * go through the frame pacer, while the badge, hint, selection and spotlight layers call update
 * directly. Each paint fills every rectangle of the dirty region in order: whiteboard, lifted
 * covers, drawing, mode badge, selection visuals, handles, spotlight, keystroke hint. Mouse
 * presses and moves reach the gesture only in draw mode, and leaving draw mode or hiding forces
 * the drag to end.
 */
#include "ui/OverlayView.h"

#include "platform/Scheduler.h"
#include "render/AbstractDrawingCanvas.h"
#include "render/DrawingCanvasFactory.h"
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

#include <cmath>

namespace {

// Both colours go to every KeystrokeHintView built here, for measuring its frame and for painting
// it alike.
const QColor kHintOrange = QColor::fromRgbF(0.96f, 0.45f, 0.08f);
const QColor kHintPink = QColor::fromRgbF(0.91f, 0.16f, 0.6f);
// Outline and antialiasing room around the selection visuals.
constexpr double kVisualsMargin = 3;

// One rectangle paints and reaches the X server for less than the many small ones of a stroke's
// last few samples: their bounding rectangle is painted instead while it is at most twice the
// area they cover. Far-off changes stay apart.
QRegion coalesced(const QRegion& region)
{
    // An empty region or a single rectangle has nothing to merge.
    if (region.rectCount() <= 1)
        return region;
    // Areas are summed in qint64 so that width times height over many rectangles cannot overflow
    // int.
    qint64 covered = 0;
    for (const QRect& rect : region)
        covered += qint64(rect.width()) * rect.height();
    const QRect bounds = region.boundingRect();
    // For example, 10x10 rectangles at (0,0) and (20,0) cover 200 and their bounds 30x10 cover
    // 300, at most 400, so they merge; at (0,0) and (100,100) the bounds cover 110x110 = 12100, so
    // they stay apart.
    return qint64(bounds.width()) * bounds.height() <= 2 * covered ? QRegion(bounds) : region;
}

// Scales the colour's own alpha rather than replacing it: an opaque accent at 0.05 gets alpha
// 0.05, a half-transparent one 0.025.
QColor atOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

// Members initialise in declaration order, and m_pacer precedes m_canvas, which is built around
// it. The whiteboard opacity starts at its end value, so a window that opens in whiteboard mode
// shows the board without a fade.
OverlayView::OverlayView(DrawingState& drawingState, InteractionModeManager& interactionMode, Scheduler& scheduler,
    ActiveRenderer& active, QWidget* parent)
    : QWidget(parent)
    , m_state(drawingState)
    , m_modes(interactionMode)
    , m_scheduler(scheduler)
    , m_activeRenderer(active)
    , m_pacer(scheduler)
    , m_canvas(DrawingCanvasFactory::makeVector(drawingState, m_pacer))
    , m_gesture(drawingState)
    , m_whiteboardOpacity(drawingState.whiteboardMode() ? 1.0 : 0.0)
{
    // Badge and hint animation steps repaint only what those views paint, not the whole window.
    connect(&m_badgeOpacity, &AnimatedValue::valueChanged, this,
        [this] { updateArea(ModeIndicatorView::paintedArea(modeIndicatorFrame())); });
    connect(&m_hintProgress, &AnimatedValue::valueChanged, this,
        [this] { updateArea(KeystrokeHintView::paintedArea(hintFrame())); });
    // The board covers the whole view, so each step of its fade repaints everything.
    connect(&m_whiteboardOpacity, &AnimatedValue::valueChanged, this, [this] { update(); });
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint fills its whole area itself
    // Tracking delivers moves with no button held, which feed the hover cursor and the spotlight.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // A child of the view, hidden until a text-tool click opens it; its commit and cancel
    // callbacks end the entry.
    m_textField = new TextInputOverlay(this);
    m_textField->hide();
    m_textField->onCommit = [this] { commitText(); };
    m_textField->onCancel = [this] { cancelText(); };

    // setCanvas repeats this connection for a canvas that replaces this one.
    connect(m_canvas.get(), &AbstractDrawingCanvas::updateRequested, this, &OverlayView::updateCanvasArea);
    connect(&m_pacer, &FramePacer::paintDue, this, [this](const QRegion& region) {
        // On its own timer nothing else is under way: painting now spares the event loop a pass,
        // and its wake-up, for every frame of a drag.
        if (m_pacer.isOnTimer())
            repaint(coalesced(region));
        else
            update(coalesced(region));
    });
    // A tool change can clear the selection and changes the cursor and tool-dependent layers.
    connect(&m_state, &DrawingState::selectedToolChanged, this, &OverlayView::handleToolChange);
    // Selection, band and element changes repaint both the old and new selection areas.
    connect(&m_state, &DrawingState::selectedElementIDsChanged, this, &OverlayView::updateSelectionArea);
    connect(&m_state, &DrawingState::selectionRubberBandChanged, this, &OverlayView::updateSelectionArea);
    connect(&m_state, &DrawingState::elementsChanged, this, &OverlayView::updateSelectionArea);
    // The whole view repaints because the previous covers' rectangles are not kept.
    connect(&m_state, &DrawingState::liftedCoversChanged, this, qOverload<>(&QWidget::update));
    // Not shown yet, the view fills its window: the canvas can paint the drawing at that size.
    connect(&m_state, &DrawingState::savedDrawingReadAhead, this, [this](const QList<DrawingElement>& elements) {
        // Paints ahead only while hidden, at the window's size and pixel ratio.
        if (!isVisible())
            m_canvas->paintAhead(elements, window()->size(), devicePixelRatioF());
    });
    connect(&m_gesture, &OverlayGesture::spotlightMoved, this, &OverlayView::setSpotlightPosition);
    connect(&m_gesture, &OverlayGesture::textClicked, this, &OverlayView::openTextField);
    connect(&m_gesture, &OverlayGesture::liftRequested, this, &OverlayView::liftRequested);
    connect(&m_state, &DrawingState::whiteboardModeChanged, this, [this](bool on) {
        // The board fades in or out over kWhiteboardFadeMs rather than switching at once.
        m_whiteboardOpacity.animateTo(on ? 1.0 : 0.0, Ease{kWhiteboardFadeMs, QEasingCurve::InOutQuad});
    });
    connect(&m_state, &DrawingState::selectedColorChanged, m_textField, &TextInputOverlay::setColor);
    // Thickness sets both the text field's font size and the spotlight's radius; when the
    // spotlight shows, its whole dim repaints.
    connect(&m_state, &DrawingState::strokeThicknessChanged, this, [this](double thickness) {
        m_textField->setFontSize(thickness);
        if (spotlightShown())
            update();
    });

    connect(&m_modes, &InteractionModeManager::interactionModeChanged, this, [this] { handleModeChange(); });
    // Sets the starting cursor for the mode current at construction.
    updateCursor();
}

OverlayView::~OverlayView() = default;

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
    // True while any of the canvas or the three animated values is still moving.
    return m_canvas->isAnimating() || m_badgeOpacity.isRunning() || m_hintProgress.isRunning()
        || m_whiteboardOpacity.isRunning();
}

QColor OverlayView::accentColor()
{
    // Read from the Active colour group, whether or not the window has focus.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

// ---- Layout

QRectF OverlayView::modeIndicatorFrame() const
{
    // Centred horizontally with its bottom kBadgeBottomGap above the view's bottom: a 200x40 badge
    // in a 1920x1080 view sits at (860, 940).
    const QSizeF size = ModeIndicatorView(m_modes.currentMode()).size();
    return {(width() - size.width()) / 2, height() - kBadgeBottomGap - size.height(), size.width(), size.height()};
}

QRectF OverlayView::hintFrame() const
{
    // With no hint shown yet, the frame is empty.
    if (!m_hintTool)
        return {};
    const QSizeF size = KeystrokeHintView{*m_hintTool, m_hintKey, kHintOrange, kHintPink}.size();
    return {(width() - size.width()) / 2, height() - kHintBottomGap - size.height(), size.width(), size.height()};
}

// ---- Painting

void OverlayView::updateArea(const QRectF& area)
{
    // Empty areas are skipped; others are rounded outward and grown by one pixel on each side for
    // antialiased edges.
    if (!area.isEmpty())
        update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void OverlayView::updateCanvasArea(const QRectF& area)
{
    // A null rectangle from the canvas means the whole view.
    m_pacer.requestPaint(area.isNull() ? rect() : area.toAlignedRect());
}

void OverlayView::paintEvent(QPaintEvent* event)
{
    // A no-op unless the size changed or a new display brought a new pixel ratio.
    setCanvasGeometry();
    QPainter painter(this);
    const QRegion& region = event->region();
    // The painter comes clipped to the region: a lone rectangle needs no clip or saved state.
    if (region.rectCount() == 1) {
        // Painted without save and restore, as the painter's clip already matches.
        paintLayers(painter, region.boundingRect());
        return;
    }
    // Separate rectangles are painted apart, so two small far-off changes stay small.
    for (const QRect& rect : region) {
        painter.save();
        painter.setClipRect(rect);
        paintLayers(painter, rect);
        painter.restore();
    }
}

void OverlayView::paintLayers(QPainter& painter, const QRectF& area)
{
    const double board = m_whiteboardOpacity.value();
    // The area needs layered painting when the board shows at all or any lifted cover meets it.
    bool underDrawing = board > 0;
    for (const LiftedCover& cover : m_state.liftedCovers())
        underDrawing = underDrawing || cover.rect.intersects(area);
    if (underDrawing) {
        // Source mode clears the area to transparent first, so the translucent window keeps no old
        // pixels under the layers.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (board > 0) {
            painter.setOpacity(board);
            // The board is painted at the fade's current opacity, then opacity returns to full for
            // the layers above it.
            WhiteboardBackground::standard().paint(painter, area, size());
            painter.setOpacity(1);
        }
        // Covers go under the drawing, so strokes stay visible on top of them.
        for (const LiftedCover& cover : m_state.liftedCovers())
            if (cover.rect.intersects(area))
                painter.fillRect(cover.rect, cover.fillColor);
        m_canvas->paint(painter, area);
    } else {
        // Nothing lies under the drawing here: its layer replaces the old pixels outright.
        m_canvas->paint(painter, area, AbstractDrawingCanvas::Base::replace);
    }

    // The badge paints only while shown and only where its painted area meets this area.
    if (m_showModeIndicator) {
        const QRectF frame = modeIndicatorFrame();
        if (ModeIndicatorView::paintedArea(frame).intersects(area))
            ModeIndicatorView(m_modes.currentMode()).paint(painter, frame, m_badgeOpacity.value());
    }
    // Checks for itself whether there is a band or box to draw.
    paintSelectionVisuals(painter);
    if (m_gesture.handlesShown())
        paintHandles(painter);
    if (spotlightShown())
        SpotlightOverlay{*m_spotlightPosition, m_state.strokeThickness() * kSpotlightRadiusPerPoint}.paint(
            painter, area);
    // m_hintTool stays set after the hint hides, so it keeps painting through its fade until
    // progress reaches zero.
    if (m_hintTool && m_hintProgress.value() > 0) {
        const QRectF frame = hintFrame();
        if (KeystrokeHintView::paintedArea(frame).intersects(area)) {
            const double p = m_hintProgress.value();
            // Entering, the hint grows with progress (p = 0.5 gives 0.91); leaving, it stays at
            // full size while it fades.
            const double scale = m_hintLeaving ? 1.0 : 0.82 + 0.18 * p;
            KeystrokeHintView{*m_hintTool, m_hintKey, kHintOrange, kHintPink}.paint(painter, frame, p, scale);
        }
    }
}

void OverlayView::paintSelectionVisuals(QPainter& painter) const
{
    // The box shows only with the select tool and a non-empty selection; the rubber band shows
    // under any tool.
    const bool boxShown = m_state.selectedTool() == DrawingTool::select && !m_state.selectedElementIDs().isEmpty();
    if (!boxShown && !m_state.selectionRubberBand())
        return;
    const QColor accent = accentColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto band = m_state.selectionRubberBand()) {
        const QRectF b = band->normalized();
        // A zero-width or zero-height band still shows one pixel, centred on it: a band of width 0
        // at x = 50 spans 49.5 to 50.5.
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
            // The box is drawn one pixel outside the elements' bounds.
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
    const double radius = OverlayGesture::kHandleDiameter / 2;
    // One circle per corner position, centred by the same kHandles the gesture uses to hit-test
    // them.
    for (const HandlePos handle : CornerHandles::kPositions)
        painter.drawEllipse(OverlayGesture::kHandles.centre(handle, box), radius, radius);
    painter.restore();
}

QRectF OverlayView::selectionVisualsArea() const
{
    QRectF area;
    if (const auto band = m_state.selectionRubberBand())
        area = band->normalized().adjusted(-kVisualsMargin, -kVisualsMargin, kVisualsMargin, kVisualsMargin);
    // Without a selection, no box or handles can be drawn.
    if (m_state.selectedElementIDs().isEmpty())
        return area;
    if (const auto box = m_state.selectedBoundingBox()) {
        // Room for half a handle beyond each corner plus the margin: a box at (10,10) of size
        // 100x50 grows by 8.5 to (1.5,1.5) of size 117x67.
        const double grow = OverlayGesture::kHandleDiameter / 2 + kVisualsMargin;
        area = area.united(box->adjusted(-grow, -grow, grow, grow));
    }
    return area;
}

void OverlayView::updateSelectionArea()
{
    const QRectF now = selectionVisualsArea();
    // The old area repaints too, so visuals that moved or vanished are erased; the new one is kept
    // for the next call.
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
    // An unchanged position repaints nothing.
    if (m_spotlightPosition == position)
        return;
    const bool wasShown = spotlightShown();
    const QRectF before = spotlightHoleArea();
    m_spotlightPosition = position;
    // On first appearance the dim covers the whole view, so everything repaints.
    if (!wasShown && spotlightShown()) {
        update(); // the dim appears everywhere
        return;
    }
    // Otherwise only the old and new hole areas repaint; under another tool the position is stored
    // with no repaint.
    if (spotlightShown()) {
        updateArea(before);
        updateArea(spotlightHoleArea());
    }
}

// ---- Geometry and life

void OverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The canvas follows the view's new size.
    setCanvasGeometry();
}

void OverlayView::setCanvasGeometry()
{
    // With no screen left (all unplugged) the pacer falls back to its default rate.
    const QScreen* display = screen();
    m_pacer.setRefreshRate(display ? display->refreshRate() : 0);
    // The canvas gets the view's size and the current display's pixel ratio.
    m_canvas->setGeometry(size(), devicePixelRatioF());
}

// Only when asked for: the vector renderer stays the default. Failing, it stays in place.
void OverlayView::tryRequestedCanvas()
{
    // Set before trying, so a failed attempt is not repeated at the next show.
    m_triedRequestedCanvas = true;
    if (auto canvas = DrawingCanvasFactory::makeRequested(m_state, m_pacer, m_activeRenderer))
        setCanvas(std::move(canvas));
}

void OverlayView::setCanvas(std::unique_ptr<AbstractDrawingCanvas> canvas)
{
    // The old canvas is destroyed here, and its connection with it; the new one is connected again
    // and the whole view repaints with it.
    m_canvas = std::move(canvas);
    connect(m_canvas.get(), &AbstractDrawingCanvas::updateRequested, this, &OverlayView::updateCanvasArea);
    update();
}

void OverlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show tries the requested renderer.
    if (!m_triedRequestedCanvas)
        tryRequestedCanvas();
    setCanvasGeometry();
    // Each appearance asks; the state reads the file only when it is not the one it already holds.
    m_state.loadAnnotations();
}

void OverlayView::hideEvent(QHideEvent* event)
{
    // Ends any drag as not released before the view hides.
    m_gesture.finishDrag(false);
    QWidget::hideEvent(event);
}

// ---- Input routing

void OverlayView::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses pass on: outside draw mode, for other buttons, or while a drag already runs.
    if (!inDrawMode() || event->button() != Qt::LeftButton || m_gesture.isDragging()) {
        event->ignore();
        return;
    }
    const QPointF location = event->position();
    // The press counts as on the badge only while the badge is shown and its frame contains the
    // press.
    m_gesture.beginDrag(location, m_showModeIndicator && modeIndicatorFrame().contains(location));
}

void OverlayView::mouseMoveEvent(QMouseEvent* event)
{
    // Outside draw mode moves pass on, and the spotlight does not follow.
    if (!inDrawMode()) {
        event->ignore();
        return;
    }
    if (!m_gesture.isDragging()) {
        // Hover: the tool's cursor and the spotlight follow the pointer.
        setCursor(ToolCursor::cursor(m_state.selectedTool()));
        setSpotlightPosition(event->position());
        return;
    }
    // The drag's handlers get every move until release.
    m_gesture.continueDrag(event->position());
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    // The mode is not checked here, since leaving draw mode already ends the drag; only a
    // left-button release of a running drag is taken.
    if (event->button() != Qt::LeftButton || !m_gesture.isDragging()) {
        event->ignore();
        return;
    }
    m_gesture.releaseDrag(event->position());
}

// ---- Mode, tool, text, hint

void OverlayView::handleModeChange()
{
    // Leaving draw mode ends the drag in progress, as a release would, so nothing stays open.
    if (!inDrawMode())
        m_gesture.finishDrag(false);
    // The badge shows on every mode change, into or out of draw mode.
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
    // Repaints the badge at the new mode's size.
    updateArea(ModeIndicatorView::paintedArea(modeIndicatorFrame()));
    updateCursor();
}

void OverlayView::handleToolChange(DrawingTool tool)
{
    // A tool whose drag is not a selection drag clears the selection.
    if (toolUiInfo(tool).drag != ToolDrag::selection)
        m_state.setSelectedElementIDs({});
    updateCursor();
    update(); // the spotlight's dim, the handles and the selection box depend on the tool
}

void OverlayView::updateCursor()
{
    // Outside draw mode the arrow cursor shows, whatever tool is selected.
    setCursor(inDrawMode() ? ToolCursor::cursor(m_state.selectedTool()) : QCursor(Qt::ArrowCursor));
}

void OverlayView::openTextField(QPointF position)
{
    // A set position marks text entry as open; commitText acts only while it is set.
    m_textInputPosition = position;
    m_textField->clear();
    // Colour and size are taken now; later changes reach the field through the constructor's
    // connections.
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
    // With no open field, a commit does nothing.
    if (!m_textInputPosition)
        return;
    const QPointF position = *m_textInputPosition;
    const QString text = m_textField->text();
    // The field is closed and cleared before the element is added at the clicked position.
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

void OverlayView::showKeystrokeHint(DrawingTool tool, const QString& key)
{
    // The old hint's area repaints before its tool and key change, since the frame's size depends
    // on them; the new area repaints at the end.
    updateArea(KeystrokeHintView::paintedArea(hintFrame()));
    m_hintTool = tool;
    m_hintKey = key;
    // On the first hint the pointer is null and delete does nothing.
    delete m_hintWorkItem; // a newer hint restarts the hold
    m_hintVisible = true;
    m_hintLeaving = false;
    // The hint springs toward full progress.
    m_hintProgress.animateTo(1.0, Spring{0.3, 0.65});
    m_hintWorkItem = new QObject(this);
    m_scheduler.after(std::chrono::milliseconds(kHintHoldMs), m_hintWorkItem, [this] { hideKeystrokeHint(); });
    updateArea(KeystrokeHintView::paintedArea(hintFrame()));
}

void OverlayView::hideKeystrokeHint()
{
    // deleteLater, because this runs from the callback bound to that object.
    m_hintWorkItem->deleteLater();
    m_hintWorkItem = nullptr;
    m_hintVisible = false;
    // Leaving keeps the scale at 1 during the fade-out.
    m_hintLeaving = true;
    m_hintProgress.animateTo(0.0, Ease{kHintFadeOutMs, QEasingCurve::OutQuad});
}
