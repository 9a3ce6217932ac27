/*
 * A fixed 32-point square button that runs its stored action when clicked and paints a hover
 * square with its symbol in the current tint on top.
 */
#include "ui/IconToolButton.h"

#include "ui/ContinuousShape.h"
#include "ui/SymbolIcon.h"
#include "ui/ToolTooltipModifier.h"
#include "ui/ToolbarLook.h"

#include <QPainter>

void paintHoverSquare(
    QPainter& painter, const QRectF& face, double hover, const ToolbarLook& look, double scaleWhileHovered)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Scale and fill both follow hover progress. At hover 0.5 the square is grown halfway toward
    // scaleWhileHovered and filled with ink at 0.05 opacity. The transform stays on the painter,
    // so the symbol drawn afterwards grows with the square.
    const double scale = lerp(1, scaleWhileHovered, hover);
    painter.translate(face.center());
    painter.scale(scale, scale);
    painter.translate(-face.center());
    if (hover > 0)
        painter.fillPath(ContinuousShape::roundedRect(face, 8), look.ink(0.1 * hover));
}

IconToolButton::IconToolButton(const QString& icon, const QColor& tint, const QString& helpText, const QString& keys,
    std::function<void()> action, const ToolbarLook& look, ToolTooltipController& tooltips, QWidget* parent)
    : ToolbarControl(parent, 120)
    , m_icon(icon)
    , m_tint(tint)
    , m_helpText(helpText)
    , m_keys(keys)
    , m_action(std::move(action))
    , m_look(look)
{
    setFixedSize(kSide, kSide);
    setAccessibleName(helpText);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty action makes the click do nothing.
        if (m_action)
            m_action();
    });
    toolTooltip(this, look, tooltips, helpText, keys);
}

void IconToolButton::setTint(const QColor& tint)
{
    // An unchanged tint skips the repaint.
    if (tint == m_tint)
        return;
    m_tint = tint;
    requestRepaint();
}

void IconToolButton::paintFace(QPainter& painter)
{
    const QRectF face(0, 0, kSide, kSide);
    paintHoverSquare(painter, face, hoverProgress(), m_look);
    SymbolIcon::paint(painter, m_icon, face, m_tint, 14);
}
