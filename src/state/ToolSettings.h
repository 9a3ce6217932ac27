#pragma once

#include "state/DrawingElement.h"
#include "state/DrawingTool.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>

#include <optional>

class Preferences;

// The drawing-assistance preferences as last read.
struct DrawingAssistance {
    quint64 revision = 0;
    bool snapToGrid = false;
    double gridSize = 0;
    bool straightLineAssist = false;

    // The point on the grid when snapping is on, else the point itself.
    QPointF snapped(QPointF point) const;
};

// What the next element is drawn with: the tool, its colour, size and fill, each tool's own
// size, and the preferences they start from.
class ToolSettings final : public QObject {
    Q_OBJECT

public:
    explicit ToolSettings(Preferences& preferences, QObject* parent = nullptr);

    DrawingTool selectedTool() const { return m_selectedTool; }
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& color);
    double strokeThickness() const { return m_strokeThickness; }
    void setStrokeThickness(double thickness);
    bool isFilled() const { return m_isFilled; }
    void setIsFilled(bool filled);
    // Each tool keeps the size it was left with; one not used yet starts at the stored default.
    void selectTool(DrawingTool tool);

    // Every field of a new element of `tool` from these settings but its id, points and time.
    ElementFields elementFields(DrawingTool tool) const;
    double eraserRadius() const;
    // Looking the keys up in the store for every point costs more than the rest of the point:
    // kept while the store does not change.
    const DrawingAssistance& assistance();

signals:
    // Every selectTool(), also of the tool already selected; selectedToolChanged only on a change.
    void toolChanged(DrawingTool tool);
    void selectedToolChanged(DrawingTool tool);
    void selectedColorChanged(const QColor& color);
    void strokeThicknessChanged(double thickness);
    void isFilledChanged(bool filled);

private:
    Preferences& m_preferences;
    std::optional<DrawingAssistance> m_assistance;
    DrawingTool m_selectedTool = DrawingTool::pen;
    QColor m_selectedColor;
    double m_strokeThickness = 3.0;
    QHash<DrawingTool, double> m_toolThicknesses;
    bool m_isFilled = false;
};
