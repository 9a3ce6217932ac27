/*
 * Base of toolbar buttons that paint nothing themselves: the host widget calls paintControls(),
 * which draws each visible child control's face at its position. Each control animates a hover
 * value between 0 and 1. On hover, press, release or enable changes it asks both itself and the
 * host area under it to repaint.
 */
#include "ui/ToolbarControl.h"

#include <QEnterEvent>
#include <QPainter>

ToolbarControl::ToolbarControl(QWidget* parent, int hoverDurationMs, int faceOverflow)
    : QAbstractButton(parent)
    , m_hoverDurationMs(hoverDurationMs)
    , m_faceOverflow(faceOverflow)
    , m_hover(0, this)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Every frame of the hover animation repaints the host, since the host is what draws the face.
    connect(&m_hover, &AnimatedValue::valueChanged, this, &ToolbarControl::requestRepaint);
    connect(this, &QAbstractButton::pressed, this, &ToolbarControl::requestRepaint);
    connect(this, &QAbstractButton::released, this, &ToolbarControl::requestRepaint);
}

void ToolbarControl::setHovered(bool hovered)
{
    // Repeat calls with an unchanged state do nothing, so the animation does not restart and
    // hoveredChanged is not sent twice.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hover.animateTo(hovered ? 1 : 0, Ease{m_hoverDurationMs, QEasingCurve::InOutQuad});
    requestRepaint();
    emit hoveredChanged(hovered);
}

void ToolbarControl::paintControls(QWidget* host, QPainter& painter)
{
    // Only direct children that are ToolbarControls are drawn. save and restore keep each
    // translation from adding up across controls.
    for (QObject* child : host->children()) {
        auto* control = qobject_cast<ToolbarControl*>(child);
        if (!control || !control->isVisible())
            continue;
        painter.save();
        painter.translate(control->pos());
        control->paintFace(painter);
        painter.restore();
    }
}

void ToolbarControl::requestRepaint()
{
    if (QWidget* host = parentWidget())
        host->update(geometry().adjusted(-m_faceOverflow, -m_faceOverflow, m_faceOverflow, m_faceOverflow));
    update();
}

void ToolbarControl::paintEvent(QPaintEvent*)
{
    // The host paints the face.
}

void ToolbarControl::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void ToolbarControl::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void ToolbarControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        requestRepaint();
    QAbstractButton::changeEvent(event);
}
