#include "ui/HeldShadow.h"

void HeldShadow::paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset)
{
    const std::optional<DropShadow::Placed> placed = DropShadow::place(painter, shape, color, radius);
    if (!placed)
        return;
    if (placed->key != m_key || m_image.isNull()) {
        // The old image goes before the new one is made: at most one lives at a time.
        m_image = QImage();
        m_image = DropShadow::render(placed->local, color, placed->radius, placed->scale);
        m_key = placed->key;
        ++m_renders;
    }
    DropShadow::draw(painter, *placed, m_image, offset);
}
