#pragma once

#include "render/ElementPainter.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

class QPainter;

// A round-capped stroke drawn one curve piece at a time, at full alpha, for the price of the
// pixels a piece covers rather than a QPainter stroke. A pixel's coverage comes from its
// distance to the curve, with the same one-pixel edge ramp QPainter gives a stroke, and a
// piece only raises coverage, so pieces that meet join without a seam. The stroke's opacity
// is applied when the layer is drawn. One piece, the one still following the pointer, can be
// stamped over a saved copy of what lay under it and taken back.
class StrokePieceLayer {
public:
    // Pixels of the canvas and its pixel ratio; keeps the buffer when they are unchanged.
    void setGeometry(QSize pixels, double devicePixelRatio);
    bool isNull() const { return m_image.isNull(); }
    // Clears what pieces touched; the buffer stays for the next stroke.
    void clear();

    // `width` in points; `colour`'s alpha is ignored.
    void stamp(const ElementPainter::Piece& piece, double width, QColor colour);
    // Stamps the moving piece; the previous moving piece must have been taken back.
    void stampMoving(const ElementPainter::Piece& piece, double width, QColor colour);
    void takeBackMoving();

    // Blends what lies in `area` (points) at `opacity` onto the painter.
    void draw(QPainter& painter, const QRectF& area, double opacity) const;

private:
    QRect toPixels(const QRectF& bounds) const;
    // The pixels the piece may touch.
    QRect reach(const ElementPainter::Piece& piece, double width) const;

    QImage m_image;
    double m_dpr = 1.0;
    QRect m_touched;
    QRect m_underMovingRect;
    QImage m_underMoving;
};
