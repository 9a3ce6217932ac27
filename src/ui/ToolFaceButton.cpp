/*
 * Paints a tool or shape button's face onto the host's painter. The subclass reports whether it is
 * the selected tool and which symbol to show, and ToolbarControl's hover progress drives the look
 * of an unselected face.
 */
#include "ui/ToolFaceButton.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"
#include "ui/ToolbarLook.h"

#include <QPainter>

ToolFaceButton::ToolFaceButton(const ToolbarLook& look, QWidget* parent)
    : ToolbarControl(parent, 120)
    , m_look(look)
{
    setFixedSize(kSide, kSide);
}

void ToolFaceButton::paintFace(QPainter& painter)
{
    const bool selected = isSelectedTool();
    const double hover = hoverProgress();
    const QRectF face(0, 0, kSide, kSide);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unselected face grows about its centre by up to 6% as hover goes from 0 to 1, so 32
    // points become about 33.9; a selected face keeps its size.
    if (!selected) {
        const double scale = 1 + 0.06 * hover;
        painter.translate(face.center());
        painter.scale(scale, scale);
        painter.translate(-face.center());
    }
    const QPainterPath shape = ContinuousShape::roundedRect(face, 8);
    if (selected) {
        DropShadow::paint(painter, shape, QColor(0xF4, 0x64, 0x4D, 128), 6, QPointF(0, 2));
        painter.fillPath(shape, BrandStyle::brandGradient());
    } else if (hover > 0) {
        painter.fillPath(shape, m_look.ink(0.12 * hover));
    }
    // On the gradient the symbol stays white in both looks.
    const QColor symbolColor = selected ? QColor(Qt::white) : m_look.label(lerp(0.55, 0.85, hover));
    SymbolIcon::paint(
        painter, symbolName(), face, symbolColor, 14, selected ? SymbolWeight::semibold : SymbolWeight::regular);
}
