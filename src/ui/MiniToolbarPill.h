#pragma once

#include "state/InteractionModeManager.h"

#include <QWidget>

#include <functional>

class DrawingState;
class ToolbarControl;
class ToolbarLook;
class WindowDragHandle;

// The compact face of interact mode: a 40-high pill with a drag grip, the current tool's icon
// (click to return to draw mode), the mode button and a close button.
class MiniToolbarPill final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    MiniToolbarPill(DrawingState& drawingState, InteractionModeManager& interactionMode, const ToolbarLook& look,
        std::function<void()> onClose, QWidget* parent = nullptr);

    ToolbarControl* toolButton() const { return m_tool; }
    ToolbarControl* modeButton() const { return m_mode; }
    ToolbarControl* closeButton() const { return m_close; }
    WindowDragHandle* dragHandle() const { return m_grip; }
    // The mode's name as the label shows it.
    QString modeLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutRow();

    DrawingState& m_drawingState;
    InteractionModeManager& m_interactionMode;
    const ToolbarLook& m_look;
    std::function<void()> m_onClose;
    WindowDragHandle* m_grip = nullptr;
    ToolbarControl* m_tool = nullptr;
    ToolbarControl* m_mode = nullptr;
    ToolbarControl* m_close = nullptr;
};
