#pragma once

#include "app/KeyRouting.h"
#include "platform/KeyPress.h"
#include "state/DrawingTool.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AccessibilityTrust;
class DrawingState;
enum class EditingCommand;
class GlobalHotkeyManager;
class InteractionModeManager;
class LiftedCaptureController;
class Preferences;
class ToolBindingsStore;
struct PlatformServices;
class QWidget;

// The keyboard of the shown overlay: the key monitors, the tool and editing hotkeys it holds
// while shown, and what each routed key does to the drawing, the mode and the panels.
class OverlayKeyboard final : public QObject {
    Q_OBJECT
public:
    // What the keyboard asks of the windows it serves.
    struct Windows {
        std::function<bool()> shown;
        std::function<bool(const QWidget* window)> isCanvas;
    };

    OverlayKeyboard(PlatformServices& platform, const ToolBindingsStore& bindings, DrawingState& state,
        InteractionModeManager& mode, LiftedCaptureController& liftedCaptures, Windows windows,
        QObject* parent = nullptr);
    ~OverlayKeyboard() override;

    void registerToolHotkeys();
    // Drops the tool hotkeys and the interact-mode monitor while the overlay is hidden.
    void release();
    // The monitor of keys sent to other programs listens outside draw mode only.
    void followMode();
    bool hasInteractKeyMonitor() const { return m_globalKeyMonitor.has_value(); }

    static void promptForAccessibilityOnce(AccessibilityTrust& trust, Preferences& preferences);

signals:
    void toggleWhiteboardModeRequested();
    // Escape while a canvas's text field is open.
    void cancelTextInput();
    // A tool shortcut fired: every canvas shows the tool with the shortcut's text.
    void keystrokeHint(DrawingTool tool, const QString& key);

private:
    void installGlobalKeyMonitor();
    void removeGlobalKeyMonitor();
    bool focusIsOnCanvas() const;
    bool handleLocalKey(const KeyPress& press);
    void handleGlobalKey(const KeyPress& press, KeySource source);
    void perform(const KeyRoute& route);
    void toolAction(DrawingTool tool, bool switchesMode, const std::optional<QString>& hintText);
    void whiteboardFlip();
    void runDeleteRule();
    DeleteOutcome deleteOutcome() const;
    void sizeKey(bool up);
    void runEditing(EditingCommand command);
    void editUndo();
    void editRedo();
    void editClearAll();
    void editToggleMode();
    void editSizeUp();
    void editSizeDown();
    void later(std::function<void()> work);

    PlatformServices& m_platform;
    const ToolBindingsStore& m_bindings;
    DrawingState& m_state;
    InteractionModeManager& m_mode;
    LiftedCaptureController& m_liftedCaptures;
    Windows m_windows;
    GlobalHotkeyManager* m_toolHotkeyManager;
    std::optional<quint64> m_keyMonitor;
    std::optional<quint64> m_globalKeyMonitor;
    std::optional<quint64> m_globalDrawKeyMonitor;
};
