#pragma once

#include <QImage>
#include <QString>

#include "ui/DropShadow.h"

// The shadow of one large shape whose size changes, a cut-and-move panel being resized: made
// again for each size that is drawn, and only the latest kept.
class HeldShadow {
public:
    void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset = {});
    // How many times an image was made, and the bytes of the one kept.
    int renders() const { return m_renders; }
    qsizetype bytes() const { return m_image.sizeInBytes(); }

private:
    QString m_key;
    QImage m_image;
    int m_renders = 0;
};
