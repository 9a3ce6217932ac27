#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;
class ToolbarLook;

// The dark glass under the toolbar, the size bar, the pill, the settings window and the tutorial.
// Where the compositor blurs behind windows (KDE's) the window asks for it through WindowBlur and
// the fill stays translucent. Elsewhere nothing would soften what lies behind, and a slide of
// text would show crisply through the icons, so the fill is solid.
struct VisualEffectBackground {
    // Fill, then `tint` at `tintOpacity`, clipped to a continuous rounded rectangle.
    static void paint(
        QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& tint, double tintOpacity);
    // A `width` line inside `shape`'s outline, `ink` from `topOpacity` (top-left) to `bottomOpacity`.
    static void paintBorder(QPainter& painter, const QRectF& rect, double cornerRadius, double width, double topOpacity,
        double bottomOpacity, const QColor& ink = Qt::white);
    // The toolbar's glass in `look`: its plate and tint, and the border in its ink.
    static void paintToolbarGlass(QPainter& painter, const QRectF& rect, double cornerRadius, const ToolbarLook& look);
    // The glass's outline, for masks and the compositor's blur region.
    static QPainterPath shape(const QRectF& rect, double cornerRadius);
    // The fill under the tint: translucent over a blur, solid without one.
    static QColor baseFill();
    static QColor baseFill(bool blurredBehind);
};
