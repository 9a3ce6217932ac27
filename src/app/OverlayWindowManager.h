#pragma once

#include "app/LiftedCaptureController.h"
#include "app/OverlayKeyboard.h"
#include "state/InteractionModeManager.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class ActiveRenderer;
class DrawingState;
class QScreen;
struct PlatformServices;
class ToolBindingsStore;
class ToolTooltipController;
class ToolbarLook;

// Everything that floats over the screens: one canvas window per display, the toolbar panel
// and the cut-and-move panels. It owns the one drawing state and the one mode holder, levels
// the windows by mode and tool, and holds the keyboard of the shown overlay.
class OverlayWindowManager final : public QObject {
    Q_OBJECT
public:
    // The toolbar panel's content, given the shared state, the mode holder, a callback for
    // its size and one for its close button.
    using ToolbarContentFactory = std::function<QWidget*(DrawingState&, InteractionModeManager&,
        std::function<void(QSizeF)> onSizeChange, std::function<void()> onClose)>;
    // Without a toolbar content factory the panel is empty; `tooltips` are the content's, put
    // away when the overlay hides. The toolbar's look follows the stored theme and the desktop.
    // `active` is told which renderer the canvases came up with.
    OverlayWindowManager(PlatformServices& platform, const ToolBindingsStore& bindings, ActiveRenderer& active,
        ToolbarLook& toolbarLook, ToolbarContentFactory toolbarContent = {}, ToolTooltipController* tooltips = nullptr,
        QObject* parent = nullptr);
    ~OverlayWindowManager() override;

    bool isActive() const { return m_isOverlayActive; }
    InteractionModeManager& currentInteractionMode() { return *m_sharedInteractionMode; }
    DrawingState& drawingState() { return *m_sharedDrawingState; }
    LiftedCaptureController& liftedCaptures() { return *m_liftedCaptures; }
    OverlayKeyboard& keyboard() { return *m_keyboard; }

    void toggleOverlay();
    void toggleWhiteboardMode();

    void applyModeToWindows();
    void applyToolbarTheme();
    void appDidResignActive();
    void appDidBecomeActive();
    void screensChanged();
    void fitPanel(QWidget* panel, QSizeF size);

    void registerToolHotkeys() { m_keyboard->registerToolHotkeys(); }

    // The windows the launch sweep leaves alone.
    bool ownsWindow(const QWidget* window) const;
    QList<QWidget*> canvasWindowList() const;
    QWidget* canvasWindow(quint32 displayID) const;
    QWidget* toolbarPanel() const { return m_toolbarPanel; }
    QWidget* mainCanvas() const;

private:
    void showAll();
    void hideAll();
    // The shared colour panel floats above the canvases while the overlay is shown.
    void observeColorPanel();
    void buildCanvasWindows(const QList<QScreen*>& screens);
    void buildToolbarPanel();
    void installToolObserver();
    void makeMainCanvasKey();
    bool isCanvas(const QWidget* window) const;
    // The canvas window that is `window`, or the main canvas when it is none of ours.
    QWidget* canvasFor(const QObject* window) const;
    void later(std::function<void()> work);

    PlatformServices& m_platform;
    ToolbarLook& m_toolbarLook;
    ToolbarContentFactory m_toolbarContent;
    ToolTooltipController* m_tooltips;
    ActiveRenderer& m_activeRenderer;
    QMap<quint32, QWidget*> m_canvasWindows;
    QPointer<QWidget> m_toolbarPanel;
    bool m_isOverlayActive = false;
    QMetaObject::Connection m_colorPanelObserver;
    DrawingState* m_sharedDrawingState;
    InteractionModeManager* m_sharedInteractionMode;
    // Gone after the keyboard, which may dismiss a panel, and before the drawing state.
    std::unique_ptr<LiftedCaptureController> m_liftedCaptures;
    std::unique_ptr<OverlayKeyboard> m_keyboard;
};
