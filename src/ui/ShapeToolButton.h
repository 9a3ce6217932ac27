#pragma once

#include "state/DrawingTool.h"
#include "ui/ToolFaceButton.h"

class DrawingState;
class ToolTooltipController;

// Selects a shape tool together with its outline or filled variant.
class ShapeToolButton final : public ToolFaceButton {
    Q_OBJECT
public:
    ShapeToolButton(DrawingTool tool, bool filled, DrawingState& drawingState, const ToolbarLook& look,
        ToolTooltipController& tooltips, QWidget* parent);

    DrawingTool tool() const { return m_tool; }
    bool filled() const { return m_filled; }
    bool isSelectedTool() const override;
    // The filled buttons show the filled variant of the shape's symbol.
    QString symbolName() const override;
    QString title() const;

private:
    DrawingTool m_tool;
    bool m_filled;
    DrawingState& m_drawingState;
};
