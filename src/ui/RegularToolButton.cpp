/*
 * A toolbar button bound to one drawing tool: a click selects that tool in the drawing state, and
 * every change of selected tool asks for a repaint so the face can follow isSelectedTool.
 */
#include "ui/RegularToolButton.h"

#include "state/DrawingState.h"
#include "ui/ToolTooltipModifier.h"

RegularToolButton::RegularToolButton(DrawingTool tool, DrawingState& drawingState, ToolKeyText keyText,
    const ToolbarLook& look, ToolTooltipController& tooltips, QWidget* parent)
    : ToolFaceButton(look, parent)
    , m_tool(tool)
    , m_drawingState(drawingState)
    , m_keyText(std::move(keyText))
{
    setAccessibleName(displayName(tool));
    connect(&drawingState, &DrawingState::selectedToolChanged, this, &RegularToolButton::requestRepaint);
    // The tool is captured at construction; the button never changes it.
    connect(this, &QAbstractButton::clicked, this, [this] { m_drawingState.selectTool(m_tool); });
    toolTooltip(
        this, look, tooltips, [tool] { return displayName(tool); }, [this] { return keys(); });
}

bool RegularToolButton::isSelectedTool() const
{
    // Fillable tools never report selected, whatever tool is chosen.
    if (isFillable(m_tool))
        return false;
    return m_drawingState.selectedTool() == m_tool;
}

QString RegularToolButton::symbolName() const
{
    return systemImage(m_tool);
}

QString RegularToolButton::keys() const
{
    // With no key-text callback the shortcut text is empty.
    return m_keyText ? m_keyText(m_tool) : QString();
}
