/*
 * Shows a lifted capture as a rounded panel that can be moved by dragging, resized from a corner,
 * or closed with a round button. Hover gates all of this: the handles and the close button fade in
 * on hover, and hit tests find nothing while the view is unhovered. A left press picks one gesture
 * and keeps it in m_press until release. Move and resize measure global pointer travel from the
 * gesture's start and pass the new frame to the owner through the set-frame callback. The owner
 * paints the shadow through paintShadow.
 */
#include "ui/LiftedCaptureView.h"

#include "ui/ContinuousShape.h"
#include "ui/HeldShadow.h"
#include "ui/OverlayView.h"
#include "ui/SymbolIcon.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The platform's own hover animation, which the handles come and go with.
constexpr Ease kHoverEase{350, QEasingCurve::InOutQuad};

QColor atOpacity(QColor color, double opacity)
{
    // This multiplies the existing alpha instead of replacing it: an accent at alpha 0.8 with
    // opacity 0.5 draws at 0.4.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

LiftedCaptureView::LiftedCaptureView(QImage image, std::function<void()> onDismiss, std::function<QRectF()> onGetFrame,
    std::function<void(QRectF)> onSetFrame, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_onDismiss(std::move(onDismiss))
    , m_onGetFrame(std::move(onGetFrame))
    , m_onSetFrame(std::move(onSetFrame))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Each animation tick repaints, so the fades run without any other input.
    connect(&m_closePresence, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_handlePresence, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

// ---- Geometry

QRectF LiftedCaptureView::closeButtonRect() const
{
    // The close button sits at the top-right corner, inset by kClosePadding from both the top and
    // the right edge.
    return QRectF(width() - kClosePadding - kCloseDiameter, kClosePadding, kCloseDiameter, kCloseDiameter);
}

QRectF LiftedCaptureView::handleRect(HandlePos position) const
{
    return kHandles.dot(position, rect());
}

std::optional<HandlePos> LiftedCaptureView::handleAt(QPointF point) const
{
    // Without hover the handles are hidden, so no point hits one.
    if (!m_isHovered)
        return std::nullopt;
    return kHandles.at(point, rect());
}

bool LiftedCaptureView::closeButtonContains(QPointF point) const
{
    if (!m_isHovered)
        return false;
    const QRectF button = closeButtonRect();
    const QPointF d = point - button.center();
    // The hit test uses the circle, not its square: a point 3 across and 4 down from the centre is
    // 5 away, so it counts only when the diameter is at least 10.
    return std::hypot(d.x(), d.y()) <= button.width() / 2;
}

// ---- Gestures

void LiftedCaptureView::moveChanged(QPointF mouse)
{
    // A resize in progress owns the pointer, so a move cannot start during it.
    if (m_resizeInitialCursor)
        return;
    // The first call of a gesture records the pointer and the frame's origin. Later calls offset
    // that origin by the total travel, so error does not build up across events. For example, a
    // start at pointer (100,100) with origin (40,40) and the pointer now at (130,90) gives origin
    // (70,30).
    if (!m_moveInitialCursor) {
        m_moveInitialCursor = mouse;
        m_moveInitialOrigin = m_onGetFrame().topLeft();
    }
    setCursor(Qt::ClosedHandCursor);
    // The size is read again on each call, so a move keeps whatever size the owner holds.
    m_onSetFrame(QRectF(*m_moveInitialOrigin + (mouse - *m_moveInitialCursor), m_onGetFrame().size()));
}

void LiftedCaptureView::moveEnded()
{
    m_moveInitialCursor.reset();
    m_moveInitialOrigin.reset();
    setCursor(Qt::OpenHandCursor);
}

void LiftedCaptureView::resizeChanged(HandlePos position, QPointF mouse)
{
    // A move in progress blocks resizing in the same way.
    if (m_moveInitialCursor)
        return;
    if (!m_resizeInitialCursor) {
        m_resizeInitialCursor = mouse;
        m_resizeInitialFrame = m_onGetFrame();
    }
    // Each step works from the frame at the gesture's start plus the total pointer travel, through
    // the corner handles' resize rule.
    m_onSetFrame(kHandles.resized(position, *m_resizeInitialFrame, mouse - *m_resizeInitialCursor));
}

void LiftedCaptureView::resizeEnded()
{
    m_resizeInitialCursor.reset();
    m_resizeInitialFrame.reset();
}

// ---- Events

void LiftedCaptureView::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    // The close button fades over its own duration; the handles follow the 350 ms ease.
    m_closePresence.animateTo(hovered ? 1 : 0, Ease{kCloseFadeMs, QEasingCurve::InOutQuad});
    m_handlePresence.animateTo(hovered ? 1 : 0, kHoverEase);
    update();
}

void LiftedCaptureView::pointerEntered(QPointF point)
{
    setHovered(true);
    // The cursor is chosen on entry: a crosshair over a corner handle, an open hand anywhere else.
    m_overHandle = handleAt(point).has_value();
    setCursor(m_overHandle ? Qt::CrossCursor : Qt::OpenHandCursor);
}

void LiftedCaptureView::enterEvent(QEnterEvent* event)
{
    pointerEntered(event->position());
}

void LiftedCaptureView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A panel that opens under the pointer hears of no enter until the pointer leaves and comes
    // back; it is hovered from the start, so a drag from a corner resizes it.
    const QPointF point = mapFromGlobal(QCursor::pos());
    if (rect().contains(point.toPoint()))
        pointerEntered(point);
}

void LiftedCaptureView::leaveEvent(QEvent*)
{
    setHovered(false);
    m_overHandle = false;
    setCursor(Qt::ArrowCursor);
}

void LiftedCaptureView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts a gesture, and a press during another gesture is ignored.
    if (event->button() != Qt::LeftButton || m_press != Press::none)
        return;
    // A press shows the pointer is over the view, whether or not an enter came first.
    if (!m_isHovered)
        pointerEntered(event->position());
    // The close button lies inside the top-right handle's reach: where it is drawn, it wins.
    if (closeButtonContains(event->position())) {
        m_press = Press::close;
    } else if (const auto handle = handleAt(event->position())) {
        m_press = Press::resize;
        m_pressedHandle = *handle;
        // Global positions keep the gesture measured on screen, whatever happens to the view's own
        // position while it runs.
        resizeChanged(*handle, event->globalPosition());
    } else {
        m_press = Press::move;
        moveChanged(event->globalPosition());
    }
}

void LiftedCaptureView::mouseMoveEvent(QMouseEvent* event)
{
    // While a gesture runs, each move feeds it; a close press just waits for the release.
    switch (m_press) {
    case Press::move:
        moveChanged(event->globalPosition());
        return;
    case Press::resize:
        resizeChanged(m_pressedHandle, event->globalPosition());
        return;
    case Press::close:
        return;
    case Press::none:
        break;
    }
    // With no gesture, only the cursor changes, and only when the pointer crosses a handle's edge.
    if (!m_isHovered)
        return;
    const bool overHandle = handleAt(event->position()).has_value();
    if (overHandle != m_overHandle) {
        m_overHandle = overHandle;
        setCursor(overHandle ? Qt::CrossCursor : Qt::OpenHandCursor);
    }
}

void LiftedCaptureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press is cleared before it is handled, so the view is idle again whichever branch runs.
    const Press press = std::exchange(m_press, Press::none);
    switch (press) {
    case Press::move:
        moveEnded();
        return;
    case Press::resize:
        resizeEnded();
        return;
    case Press::close:
        // A plain button: it acts when released over itself.
        if (closeButtonContains(event->position()) && m_onDismiss)
            m_onDismiss();
        return;
    case Press::none:
        return;
    }
}

// ---- Painting

void LiftedCaptureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // The same rounded path clips the image and outlines it, so the outer half of the border
    // stroke is clipped away.
    const QPainterPath clip = ContinuousShape::roundedRect(bounds, kCornerRadius);

    painter.save();
    painter.setClipPath(clip);
    // Stretched over the whole view: never cropped, never letter-boxed.
    painter.drawImage(bounds, m_image);
    painter.setPen(QPen(atOpacity(OverlayView::accentColor(), kBorderOpacity), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(clip);
    if (const double presence = m_closePresence.value(); presence > 0)
        paintCloseButton(painter, presence);
    painter.restore();

    // The handles are drawn after the clip is lifted, so dots at the corners are not cut by the
    // rounded edge; one opacity fades them all.
    if (const double presence = m_handlePresence.value(); presence > 0) {
        painter.setOpacity(presence);
        for (const HandlePos position : CornerHandles::kPositions)
            paintHandle(painter, position);
    }
}

void LiftedCaptureView::paintShadow(QPainter& painter, const QRectF& content, HeldShadow& held)
{
    // The shadow follows the rounded shape of the given content rectangle. The held shadow keeps
    // one image and remakes it only when the placement's key changes.
    held.paint(painter, ContinuousShape::roundedRect(content, kCornerRadius),
        QColor::fromRgbF(0, 0, 0, float(kShadowOpacity)), kShadowRadius, kShadowOffset);
}

void LiftedCaptureView::paintCloseButton(QPainter& painter, double opacity) const
{
    painter.setOpacity(opacity);
    const QRectF button = closeButtonRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(kCloseFillOpacity)));
    painter.drawEllipse(button);
    SymbolIcon::paint(painter, QStringLiteral("xmark"), button, Qt::white, kCloseSymbolSize, SymbolWeight::bold);
    painter.setOpacity(1);
}

void LiftedCaptureView::paintHandle(QPainter& painter, HandlePos position) const
{
    const QRectF dot = handleRect(position);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A white fill goes first, then the accent ring on top of it.
    painter.drawEllipse(dot);
    // The stroke is centred on the circle's outline, half of it outside the dot.
    painter.setPen(QPen(OverlayView::accentColor(), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(dot);
}
