#pragma once

#include "state/DrawingTool.h"
#include "state/InteractionModeManager.h"
#include "ui/AnimatedValue.h"
#include "ui/ToolKeyText.h"

#include <QColor>
#include <QColorDialog>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class ColorSwatchButton;
class DrawingState;
class IconToolButton;

class QMenu;
class RegularToolButton;
class ShapeToolButton;
class ToolTooltipController;
class ToolbarControl;
class ToolbarLook;
class WindowDragHandle;
class WindowSystem;

// The full toolbar of draw mode: one narrow column on dark glass with the grip and minimise
// button, the mode button, the DRAW, LINES and SHAPES tools, the palette with its colour well,
// undo and redo, the export menu and clear all.
class FloatingToolbar final : public QWidget {
    Q_OBJECT
public:
    enum class ExportFormat { png, pdf, jpeg };
    // The export service lives above the views; the window manager hands in its entry point.
    using ExportHandler = std::function<void(ExportFormat format, QSizeF size)>;
    // Size of the main screen in points; none when the system reports no screen.
    using ScreenSize = std::function<std::optional<QSizeF>()>;

    static constexpr QSizeF kFallbackExportSize{1920, 1080};
    static constexpr double kColumnWidth = 72;
    static constexpr double kPaddingX = 8;
    static constexpr double kPaddingY = 10;
    static constexpr double kCornerRadius = 22;

    static const std::array<QColor, 12>& paletteColors();
    static const QList<DrawingTool>& drawTools();
    static const QList<DrawingTool>& lineTools();
    static const QList<DrawingTool>& shapeTools();
    // The palette takes no clicks (and is dimmed) while one of these tools is selected.
    static bool disablesPalette(DrawingTool tool);

    FloatingToolbar(WindowSystem& windows, DrawingState& drawingState, InteractionModeManager& interactionMode,
        const ToolbarLook& look, ToolTooltipController& tooltips, QWidget* parent = nullptr);
    ~FloatingToolbar() override;

    void setExportHandler(ExportHandler handler);
    void setScreenSize(ScreenSize screenSize) { m_screenSize = std::move(screenSize); }
    void setToolKeyText(ToolKeyText keyText) { m_keyText = std::move(keyText); }
    // Runs the export handler with the main screen's size, or 1920 x 1080 points without one.
    void exportCanvas(ExportFormat format);
    QSizeF exportSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // For the window manager's end-to-end checks and tests.
    RegularToolButton* toolButton(DrawingTool tool) const;
    ShapeToolButton* shapeButton(DrawingTool tool, bool filled) const;
    const QList<ColorSwatchButton*>& swatches() const { return m_swatches; }
    ToolbarControl* colorWell() const { return m_colorWell; }
    QColorDialog* colorDialog() const { return m_colorDialog; }
    IconToolButton* undoButton() const { return m_undo; }
    IconToolButton* redoButton() const { return m_redo; }
    IconToolButton* clearButton() const { return m_clear; }
    ToolbarControl* exportButton() const { return m_export; }
    QMenu* exportMenu() const { return m_exportMenu; }
    ToolbarControl* minimizeButton() const { return m_minimize; }
    ToolbarControl* modeButton() const { return m_mode; }
    WindowDragHandle* dragHandle() const { return m_grip; }
    bool isPaletteEnabled() const { return m_paletteEnabled; }
    QString modeButtonTooltip() const;

    void openColorDialog();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Caption {
        double y;
        QString text;
    };
    // Places every control; answers the column's height.
    double layoutColumn(bool place);
    void updatePalette();
    void updateHistory();
    void updateMode();
    void applyLook();

    WindowSystem& m_windows;
    DrawingState& m_drawingState;
    InteractionModeManager& m_interactionMode;
    const ToolbarLook& m_look;
    ExportHandler m_exportHandler;
    ScreenSize m_screenSize;
    ToolKeyText m_keyText;

    WindowDragHandle* m_grip = nullptr;
    ToolbarControl* m_minimize = nullptr;
    ToolbarControl* m_mode = nullptr;
    QList<RegularToolButton*> m_selectRow;
    QList<RegularToolButton*> m_drawButtons;
    QList<RegularToolButton*> m_lineButtons;
    QList<ShapeToolButton*> m_shapeButtons;
    QList<ColorSwatchButton*> m_swatches;
    ToolbarControl* m_colorWell = nullptr;
    QPointer<QColorDialog> m_colorDialog;
    IconToolButton* m_undo = nullptr;
    IconToolButton* m_redo = nullptr;
    // What the undo and redo buttons show: whether each can be used.
    std::optional<std::pair<bool, bool>> m_shownHistory;
    ToolbarControl* m_export = nullptr;
    QMenu* m_exportMenu = nullptr;
    IconToolButton* m_clear = nullptr;

    QList<double> m_dividers;
    QList<Caption> m_captions;
    double m_gripY = 0;
    bool m_paletteEnabled = true;
    AnimatedValue m_accentBar;
};
