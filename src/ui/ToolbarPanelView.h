#pragma once

#include "state/InteractionModeManager.h"
#include "ui/AnimatedValue.h"

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class DrawingState;
class FloatingToolbar;
class ToolTooltipController;
class MiniToolbarPill;
class SizeBar;
class ToolbarLook;
class WindowSystem;

// The toolbar panel's whole content: in draw mode the full toolbar with the size bar beside it,
// in interact mode the compact pill. It reports every change of its size, so the panel that
// hosts it always fits it exactly.
class ToolbarPanelView final : public QWidget {
    Q_OBJECT
public:
    using SizeCallback = std::function<void(QSize size)>;
    static constexpr int kSpacing = 8;

    ToolbarPanelView(WindowSystem& windows, DrawingState& drawingState, InteractionModeManager& interactionMode,
        const ToolbarLook& look, ToolTooltipController& tooltips, SizeCallback onSizeChange,
        std::function<void()> onClose, double toolbarHeight = 360, QWidget* parent = nullptr);

    FloatingToolbar* toolbar() const { return m_toolbar; }
    SizeBar* sizeBar() const { return m_sizeBar; }
    MiniToolbarPill* pill() const { return m_pill; }
    double toolbarHeight() const { return m_toolbarHeight; }
    // The size of the face now shown (both faces while one replaces the other).
    QSize contentSize() const;
    bool isInTransition() const { return m_transition.isRunning(); }

    QSize sizeHint() const override { return contentSize(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void modeChanged();
    void showFace(bool interact);
    // Off while a change of face is drawn from pictures: the faces stay in place, unseen.
    void setFacesDrawn(bool drawn);
    void relayout();
    void report();
    QSize faceSize(bool interact) const;
    QPixmap grabFace(bool interact);
    void requestBlur();

    DrawingState& m_drawingState;
    InteractionModeManager& m_interactionMode;
    SizeCallback m_onSizeChange;
    FloatingToolbar* m_toolbar = nullptr;
    SizeBar* m_sizeBar = nullptr;
    MiniToolbarPill* m_pill = nullptr;
    double m_toolbarHeight;
    bool m_interact = false;
    std::optional<QSize> m_reported;

    // The face switch: both faces drawn from pictures, the old one shrinking away, the new one
    // growing from 0.82 about the top-left corner.
    AnimatedValue m_transition;
    QPixmap m_leaving;
    QPixmap m_arriving;
};
