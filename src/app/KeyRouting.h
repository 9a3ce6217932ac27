#pragma once

#include "platform/KeyPress.h"
#include "state/DrawingTool.h"

#include <QMap>
#include <QString>

#include <optional>

// Where a key press came from. The system-wide hotkeys have their own actions.
enum class KeySource {
    localMonitor,
    globalDrawMonitor,
    globalInteractMonitor,
};

enum class KeyAction {
    none,
    tool,
    whiteboardFlip,
    toggleWhiteboardMode,
    clearAll,
    deleteRule,
    cancelTextInput,
    toggleMode,
    switchToDraw,
};

struct KeyRoute {
    KeyAction action = KeyAction::none;
    std::optional<DrawingTool> tool;
    // At once inside the handler; otherwise on the next turn of the event loop.
    bool now = false;
    // The tool action also switches an interact-mode overlay to draw mode.
    bool switchesMode = false;

    friend bool operator==(const KeyRoute&, const KeyRoute&) = default;
};

enum class DeleteOutcome {
    deleteSelected,
    dismissLastLiftedCapture,
    nothing,
};

// The keyboard rules of the shown overlay, free of windows so they can be read as tables.
class KeyRouting {
public:
    // The press as a binding text, "⌃1": none without a modifier or without a character.
    static std::optional<QString> bindingText(const KeyPress& press);
    static std::optional<DrawingTool> matchToolBinding(
        const KeyPress& press, const QMap<DrawingTool, QString>& bindings);
    // Our key value for the press (the hotkey table's, or a named key's); none for other keys.
    static std::optional<quint32> keyCode(const KeyPress& press);

    // What the source does with the press while the overlay is shown in the source's mode.
    static KeyRoute route(
        KeySource source, const KeyPress& press, bool textInputActive, const QMap<DrawingTool, QString>& bindings);

    static DeleteOutcome deleteRule(DrawingTool selectedTool, bool hasSelection, bool hasLiftedCapture);

    // The tools whose stroke size the size keys change.
    static bool takesSizeKeys(DrawingTool tool);
    static double sizedUp(double thickness);
    static double sizedDown(double thickness);
};
