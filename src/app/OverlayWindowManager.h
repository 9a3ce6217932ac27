#pragma once

#include "app/GlobalHotkeyManager.h"
#include "app/KeyRouting.h"
#include "platform/KeyPress.h"
#include "state/DrawingTool.h"
#include "state/InteractionModeManager.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AccessibilityTrust;
class DrawingState;
class Preferences;
class QScreen;

// Everything that floats over the screens: one canvas window per display, the toolbar panel
// and the cut-and-move panels. It owns the one drawing state and the one mode holder, levels
// the windows by mode and tool, routes the keyboard and holds the tool hotkeys while shown.
class OverlayWindowManager final : public QObject {
    Q_OBJECT
public:
    // The toolbar panel's content, given the shared state, the mode holder, a callback for
    // its size and one for its close button.
    using ToolbarContentFactory = std::function<QWidget*(DrawingState&, InteractionModeManager&,
        std::function<void(QSizeF)> onSizeChange, std::function<void()> onClose)>;
    // Set before the manager is built; without one the panel is empty.
    static void setToolbarContentFactory(ToolbarContentFactory factory);

    explicit OverlayWindowManager(QObject* parent = nullptr);
    ~OverlayWindowManager() override;

    bool isActive() const { return m_isOverlayActive; }
    InteractionModeManager& currentInteractionMode() { return *m_sharedInteractionMode; }
    DrawingState& drawingState() { return *m_sharedDrawingState; }

    void toggleOverlay();
    void toggleWhiteboardMode();
    void lowerCanvasForPanel();
    void restoreCanvasLevel();

    void applyModeToWindows();
    void applyToolbarTheme();
    void appDidResignActive();
    void appDidBecomeActive();
    void screensChanged();
    void fitPanel(QWidget* panel, QSizeF size);

    void registerToolHotkeys();
    void installGlobalKeyMonitor();
    void removeGlobalKeyMonitor();
    void dismissAllLiftedCaptures();
    void dismissLastLiftedCapture();

    // Cut & move: a band on a canvas is captured on that canvas's display without our windows
    // and lifted into a panel of its own there, leaving a patch of its edge colour behind.
    // `window` is the canvas window the band was drawn on.
    void handleCaptureAndLift(const QRectF& viewRect, const QObject* window = nullptr);
    // The canvas window that is `window`, or the main canvas when it is none of ours.
    QWidget* canvasFor(const QObject* window) const;
    // The band's place on screen, given the main canvas's frame there.
    static QRectF screenRectForBand(const QRectF& viewRect, const QRect& canvasFrame);
    // A panel opens this far right of and below the region it shows.
    static constexpr double kLiftOffset = 14;
    static QRectF floatingRect(const QRectF& screenRect);
    // The mean colour of the border ring of the picture drawn into a 120-pixel square.
    static QColor sampleEdgeColor(const QImage& picture);
    QList<QWidget*> liftedCapturePanels() const;

    static std::optional<DrawingTool> matchToolBinding(const KeyPress& press);

    // The windows the launch sweep leaves alone.
    bool ownsWindow(const QWidget* window) const;
    QList<QWidget*> canvasWindowList() const;
    QWidget* canvasWindow(quint32 displayID) const;
    QWidget* toolbarPanel() const { return m_toolbarPanel; }
    QWidget* mainCanvas() const;
    bool hasInteractKeyMonitor() const { return m_globalKeyMonitor.has_value(); }
    GlobalHotkeyManager& toolHotkeyManager() { return *m_toolHotkeyManager; }

    // The rules, as tables.
    static int canvasLevel(InteractionMode mode, DrawingTool tool, bool settingsWindowOpen);
    static bool canvasIgnoresMouse(InteractionMode mode, DrawingTool tool);
    static QRect toolbarFrame(const QRect& mainScreen);
    // None when the rounded-up size equals the current one.
    static std::optional<QSize> fittedPanelSize(QSize current, QSizeF reported);
    // The panel's frame at its new size, on its screen.
    static QRect fittedPanelFrame(const QRect& current, QSize size, const QRect& screen);
    static void promptForAccessibilityOnce(AccessibilityTrust& trust, Preferences& preferences);

signals:
    // Escape while a canvas's text field is open.
    void cancelTextInput();
    // A tool shortcut fired: every canvas shows the tool with the shortcut's text.
    void keystrokeHint(DrawingTool tool, const QString& key);

private:
    struct LiftedCapture {
        QPointer<QWidget> panel;
        QUuid coverID;
    };

    void showAll();
    void hideAll();
    // The shared colour panel floats above the canvases while the overlay is shown.
    void observeColorPanel();
    void buildCanvasWindows(const QList<QScreen*>& screens);
    void buildToolbarPanel();
    void installToolObserver();
    void installKeyMonitor();
    void makeMainCanvasKey();
    void captureAndLift(const QRectF& viewRect, const QRectF& screenRect);
    void lift(const QRectF& viewRect, const QRectF& screenRect, const QImage& picture);
    void showLiftedCapture(const QImage& picture, const QRectF& floatingRect, const QUuid& coverID);

    bool focusIsOnCanvas() const;
    bool handleLocalKey(const KeyPress& press);
    void handleGlobalKey(const KeyPress& press, KeySource source);
    void perform(const KeyRoute& route);
    void toolAction(DrawingTool tool, bool switchesMode, const std::optional<QString>& hintText);
    void whiteboardFlip();
    void runDeleteRule();
    DeleteOutcome deleteOutcome() const;
    void sizeKey(bool up);
    void editUndo();
    void editRedo();
    void editClearAll();
    void editToggleMode();
    void editSizeUp();
    void editSizeDown();
    void later(std::function<void()> work);

    QMap<quint32, QWidget*> m_canvasWindows;
    QPointer<QWidget> m_toolbarPanel;
    QList<LiftedCapture> m_liftedCaptures;
    bool m_isOverlayActive = false;
    bool m_settingsWindowOpen = false;
    QMetaObject::Connection m_colorPanelObserver;
    std::optional<quint64> m_keyMonitor;
    std::optional<quint64> m_globalKeyMonitor;
    std::optional<quint64> m_globalDrawKeyMonitor;
    GlobalHotkeyManager* m_toolHotkeyManager;
    DrawingState* m_sharedDrawingState;
    InteractionModeManager* m_sharedInteractionMode;
};
