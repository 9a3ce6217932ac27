#pragma once

#include "state/DrawingTool.h"
#include "ui/ToolFaceButton.h"
#include "ui/ToolKeyText.h"

class DrawingState;
class ToolTooltipController;

// Selects one tool; its tooltip carries the tool's name and current shortcut.
class RegularToolButton final : public ToolFaceButton {
    Q_OBJECT
public:
    RegularToolButton(DrawingTool tool, DrawingState& drawingState, ToolKeyText keyText, const ToolbarLook& look,
        ToolTooltipController& tooltips, QWidget* parent);

    DrawingTool tool() const { return m_tool; }
    // A plain button for a shape tool never shows selected: the shape pairs do.
    bool isSelectedTool() const override;
    QString symbolName() const override;
    QString keys() const;

private:
    DrawingTool m_tool;
    DrawingState& m_drawingState;
    ToolKeyText m_keyText;
};
