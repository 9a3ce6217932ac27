/*
 * Holds what the next element is drawn with: colour, thickness, fill and selected tool, seeded
 * from the preferences at construction. selectTool saves the outgoing tool's thickness and
 * restores the incoming one's, elementFields turns the current values into an element's fields,
 * and assistance caches the snapping preferences until the preferences revision changes. The
 * setters signal only on a real change.
 */
#include "state/ToolSettings.h"

#include "platform/Preferences.h"
#include "state/ColorHex.h"
#include "state/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kDefaultPenColorKey = QStringLiteral("defaultPenColor");
const QString kSnapToGridKey = QStringLiteral("snapToGrid");
const QString kStraightLineAssistKey = QStringLiteral("straightLineAssist");

// eraserRadius never goes below this: at thickness 8 it is 24, at 10 it is 30.
constexpr double kMinimumEraserRadius = 24.0;
// A stored size outside the settings' ranges reads as these, as an absent one does.
static_assert(settingInfo(SettingKey::defaultThickness).numberDefault == 3.0);
static_assert(settingInfo(SettingKey::gridSize).numberDefault == 20.0);

// Rounds to the nearest multiple of grid: with grid 20, 29 gives 20, 30 gives 40 and -30 gives
// -40.
double snap(double value, double grid)
{
    return grid * std::round(value / grid); // std::round takes halves away from zero
}

} // namespace

QPointF DrawingAssistance::snapped(QPointF point) const
{
    if (!snapToGrid)
        return point;
    return {snap(point.x(), gridSize), snap(point.y(), gridSize)};
}

ToolSettings::ToolSettings(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    const auto storedColor = m_preferences.stringValue(kDefaultPenColorKey);
    const auto parsed = storedColor ? colorFromHex(*storedColor) : std::nullopt;
    // An absent or unparsable stored colour falls back to the setting's default, dereferenced
    // unchecked, so that default must parse.
    m_selectedColor = parsed ? *parsed : *colorFromHex(std::get<QString>(settingDefault(SettingKey::defaultPenColor)));
    m_strokeThickness = storedSettingNumber(m_preferences, SettingKey::defaultThickness);
}

void ToolSettings::setSelectedColor(const QColor& color)
{
    if (color == m_selectedColor)
        return;
    m_selectedColor = color;
    emit selectedColorChanged(m_selectedColor);
}

void ToolSettings::setStrokeThickness(double thickness)
{
    if (thickness == m_strokeThickness)
        return;
    m_strokeThickness = thickness;
    emit strokeThicknessChanged(m_strokeThickness);
}

void ToolSettings::setIsFilled(bool filled)
{
    if (filled == m_isFilled)
        return;
    m_isFilled = filled;
    emit isFilledChanged(m_isFilled);
}

void ToolSettings::selectTool(DrawingTool tool)
{
    // Saving the outgoing tool's thickness first lets switching away and back restore the last one
    // used; reselecting the same tool saves and restores the same value.
    m_toolThicknesses.insert(m_selectedTool, m_strokeThickness);
    const bool changed = tool != m_selectedTool;
    m_selectedTool = tool;
    const auto remembered = m_toolThicknesses.constFind(tool);
    const double thickness = remembered != m_toolThicknesses.constEnd()
        ? *remembered
        : storedSettingNumber(m_preferences, SettingKey::defaultThickness);
    // selectedToolChanged goes out before the thickness update, and toolChanged last, even for the
    // same tool.
    if (changed)
        emit selectedToolChanged(m_selectedTool);
    setStrokeThickness(thickness);
    emit toolChanged(tool);
}

ElementFields ToolSettings::elementFields(DrawingTool tool) const
{
    ElementFields fields;
    fields.tool = tool;
    fields.color = m_selectedColor;
    fields.thickness = m_strokeThickness;
    fields.opacity = defaultOpacity(tool);
    if (isFillable(tool))
        fields.isFilled = m_isFilled;
    // Extras scale with thickness: at 4, a blurRadius tool gets radius 8 and a laserGlow tool
    // intensity 6.
    switch (toolInfo(tool).extra) {
    case ElementExtra::none:
        break;
    case ElementExtra::markerTexture:
        fields.textureType = TextureType::marker;
        break;
    case ElementExtra::blurRadius:
        fields.blurRadius = 2.0 * m_strokeThickness;
        break;
    case ElementExtra::laserGlow:
        fields.glowIntensity = 1.5 * m_strokeThickness;
        fields.animationSpeed = 1.0;
        break;
    }
    return fields;
}

double ToolSettings::eraserRadius() const
{
    return std::max(kMinimumEraserRadius, 3.0 * m_strokeThickness);
}

const DrawingAssistance& ToolSettings::assistance()
{
    // Rebuilt only when the preferences revision differs; the grid size is read only while
    // snapping is on and is 0 otherwise.
    const quint64 revision = m_preferences.revision();
    if (!m_assistance || m_assistance->revision != revision) {
        const bool snapOn = m_preferences.boolValue(kSnapToGridKey);
        m_assistance = DrawingAssistance{revision, snapOn,
            snapOn ? storedSettingNumber(m_preferences, SettingKey::gridSize) : 0.0,
            m_preferences.boolValue(kStraightLineAssistKey)};
    }
    return *m_assistance;
}
