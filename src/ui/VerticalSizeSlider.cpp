/*
 * Maps between press positions, point values and fill heights for the size bar's vertical slider,
 * and paints it. The top of the track stands for upper and the bottom for lower, so valueAt
 * inverts y while fillHeight measures up from the bottom.
 */
#include "ui/VerticalSizeSlider.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/ToolbarLook.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

double VerticalSizeSlider::valueAt(double y, double height) const
{
    // !(t >= 0) also catches NaN. With lower 1, upper 30, height 100 and y 25: t = 0.75, so 1 + 29
    // × 0.75 = 22.75, rounded to 23.
    double t = height > 0 ? 1 - y / height : 0;
    if (!(t >= 0))
        t = 0;
    if (t >= 1)
        t = 1;
    return std::round(lower + (upper - lower) * t);
}

double VerticalSizeSlider::clamped(double value) const
{
    if (std::isnan(value))
        return lower;
    return std::clamp(value, lower, upper);
}

double VerticalSizeSlider::fillHeight(double value, double height) const
{
    const double span = upper - lower;
    const double fraction = span > 0 ? (clamped(value) - lower) / span : 0;
    // The fill is at least 10 even at lower, where the fraction is 0. On a track shorter than 10,
    // the fill is still 10.
    return std::min(std::max(height * fraction, kMinimumFill), std::max(height, kMinimumFill));
}

void VerticalSizeSlider::paint(QPainter& painter, const QRectF& track, double value, const ToolbarLook& look) const
{
    const double w = track.width();
    const double f = fillHeight(value, track.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(track, w / 2), look.ink(0.1));
    const QRectF fill(track.left(), track.bottom() - f, w, f);
    painter.fillPath(ContinuousShape::roundedRect(fill, w / 2), BrandStyle::barGradient());
    // The thumb is 8 wider than the track and 5 tall, centred on the top edge of the fill.
    const QRectF thumb(track.left() - 4, track.bottom() - f - 2.5, w + 8, 5);
    const QPainterPath thumbShape = ContinuousShape::capsule(thumb);
    DropShadow::paint(painter, thumbShape, QColor(0, 0, 0, 56), 2, QPointF(0, 1));
    painter.fillPath(thumbShape, Qt::white);
    painter.restore();
}
