#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// A keyboard key: a rounded cap with its label. The tooltip's small caps and the tutorial's large
// ones, which go down onto the brand gradient with a glow when pressed.
struct KeyCap {
    struct Style {
        double cornerRadius = 5;
        QFont font;
        // The colour of the label, the face and the border, each at its opacity.
        QColor ink = Qt::white;
        double labelOpacity = 0.9;
        double fillOpacity = 0.1;
        double borderWidth = 0.7;
        double borderOpacity = 0.16;
        // The pressed look: scaled about the centre, the gradient face, no border and this glow.
        bool pressable = false;
        double pressedScale = 1;
        QColor pressedGlow = Qt::transparent;
        double glowRadius = 0;
        QPointF glowOffset;
    };

    // `pressed` 0 is up and 1 down (a spring may carry it past either end); only a pressable
    // style goes down.
    static void paint(
        QPainter& painter, const QRectF& rect, const QString& label, const Style& style, double pressed = 0);
};
