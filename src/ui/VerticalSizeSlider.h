#pragma once

#include <QRectF>

class QPainter;
class ToolbarLook;

// The size bar's slider: a rounded track filled from the bottom up to the value, with a white
// thumb on the fill's top edge. Value and range are in points.
struct VerticalSizeSlider {
    static constexpr double kMinimumFill = 10;
    // How far right of the track presses still count.
    static constexpr double kHitExtension = 16;

    double lower = 1;
    double upper = 30;

    // The value for a press at `y` (0 at the top) of a slider `height` tall: whole numbers only,
    // halves away from zero; above the top gives `upper`, below the bottom `lower`.
    double valueAt(double y, double height) const;
    // The value clamped into the range; not-a-number counts as the lower bound.
    double clamped(double value) const;
    // Height of the fill, never below 10 and never past the track.
    double fillHeight(double value, double height) const;

    // Paints track, fill and thumb for `value` in `track` (the slider's own rectangle).
    void paint(QPainter& painter, const QRectF& track, double value, const ToolbarLook& look) const;
};
