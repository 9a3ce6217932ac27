#pragma once

#include "state/DrawingTool.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The badge naming the tool a shortcut just chose, with the shortcut's text.
class KeystrokeHintView {
public:
    DrawingTool tool;
    QString key; // the stored key text; shown by its key names
    QColor orange;
    QColor pink;

    QSizeF size() const;
    static QRectF paintedArea(const QRectF& frame);
    // `scale` grows it about its centre as it enters.
    void paint(QPainter& painter, const QRectF& frame, double opacity, double scale) const;
};
