#pragma once

#include "ui/AnimatedValue.h"
#include "ui/ToolbarControl.h"

#include <QColor>

class DrawingState;
class ToolbarLook;

// One palette colour: a small circle that sets the drawing colour and marks itself when the
// drawing colour is (nearly) its own.
class ColorSwatchButton final : public ToolbarControl {
    Q_OBJECT
public:
    static constexpr int kSide = 14;
    // Largest difference per channel, in Display P3, that still counts as the same colour.
    static constexpr double kTolerance = 0.025;

    ColorSwatchButton(const QColor& color, DrawingState& drawingState, const ToolbarLook& look, QWidget* parent);

    QColor color() const { return m_color; }
    bool isSelectedColor() const;
    // Same colour when red, green and blue in Display P3 each differ by less than the tolerance;
    // alpha is not compared; a colour that cannot be converted matches nothing.
    static bool colorMatches(const QColor& first, const QColor& second);

    void paintFace(QPainter& painter) override;
    QSize sizeHint() const override { return {kSide, kSide}; }

private:
    void updateSelection();

    QColor m_color;
    DrawingState& m_drawingState;
    const ToolbarLook& m_look;
    AnimatedValue m_selected;
};
