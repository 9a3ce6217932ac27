#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

// The dark glass under the toolbar, the size bar and the pill. X11 has no general blur behind a
// window, so the glass is a dark translucent fill with the view's tint over it; where the
// compositor offers a blur (KDE's) the window asks for it through WindowBlur as well.
struct VisualEffectBackground {
    // Fill, then `tint` at `tintOpacity`, clipped to a continuous rounded rectangle.
    static void paint(
        QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& tint, double tintOpacity);
    // A `width` line inside `shape`'s outline, white from `topOpacity` (top-left) to `bottomOpacity`.
    static void paintBorder(QPainter& painter, const QRectF& rect, double cornerRadius, double width, double topOpacity,
        double bottomOpacity);
    // The glass's outline, for masks and the compositor's blur region.
    static QPainterPath shape(const QRectF& rect, double cornerRadius);
    // The fill without a blur behind it.
    static QColor baseFill();
};
