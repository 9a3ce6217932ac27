/*
 * A toolbar button bound to one shape tool and one fill mode. Clicking it writes both values into
 * the shared DrawingState. It counts as selected only while both values match, so the outline and
 * filled buttons of the same shape never light up together. It repaints when either value changes,
 * because either one can change its selected state.
 */
#include "ui/ShapeToolButton.h"

#include "state/DrawingState.h"
#include "ui/ToolTooltipModifier.h"

ShapeToolButton::ShapeToolButton(DrawingTool tool, bool filled, DrawingState& drawingState, const ToolbarLook& look,
    ToolTooltipController& tooltips, QWidget* parent)
    : ToolFaceButton(look, parent)
    , m_tool(tool)
    , m_filled(filled)
    , m_drawingState(drawingState)
{
    setAccessibleName(title());
    connect(&drawingState, &DrawingState::selectedToolChanged, this, &ShapeToolButton::requestRepaint);
    connect(&drawingState, &DrawingState::isFilledChanged, this, &ShapeToolButton::requestRepaint);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_drawingState.selectTool(m_tool);
        m_drawingState.setIsFilled(m_filled);
    });
    toolTooltip(this, look, tooltips, title());
}

bool ShapeToolButton::isSelectedTool() const
{
    // Both values must match. For example, with the rectangle tool selected and filled set to
    // true, the outline rectangle button reports false.
    return m_drawingState.selectedTool() == m_tool && m_drawingState.isFilled() == m_filled;
}

QString ShapeToolButton::symbolName() const
{
    return m_filled ? systemImage(m_tool) + QStringLiteral(".fill") : systemImage(m_tool);
}

QString ShapeToolButton::title() const
{
    return displayName(m_tool) + (m_filled ? QStringLiteral(" (filled)") : QStringLiteral(" (outline)"));
}
