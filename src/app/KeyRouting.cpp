/*
 * Pure rules for what a key press does in the overlay. route first compares the press's binding
 * text with the user's tool bindings. It then turns the press into a key code through keyCode and
 * applies fixed rules for command-W, the delete keys and escape, chosen by the source monitor and
 * by whether text input is active. deleteRule picks what a plain delete does, and sizedUp and
 * sizedDown step a stroke size by one within 1 to 30.
 */
#include "app/KeyRouting.h"

#include "app/GlobalHotkeyManager.h"
#include "platform/KeyCodes.h"
#include "state/KeyText.h"

#include <algorithm>

namespace {
constexpr double kMinimumSize = 1.0;
constexpr double kMaximumSize = 30.0;
} // namespace

std::optional<QString> KeyRouting::bindingText(const KeyPress& press)
{
    // A press without a modifier never forms a binding text, so plain typing cannot pick a tool.
    if (!press.modifiers || press.charactersIgnoringModifiers.isEmpty())
        return std::nullopt;
    return KeyText::forBinding(press.modifiers, press.charactersIgnoringModifiers);
}

std::optional<DrawingTool> KeyRouting::matchToolBinding(
    const KeyPress& press, const QMap<DrawingTool, QString>& bindings)
{
    const auto text = bindingText(press);
    if (!text)
        return std::nullopt;
    // If two tools share a text, the first in the map's key order wins.
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        if (it.value() == *text)
            return it.key();
    return std::nullopt;
}

std::optional<quint32> KeyRouting::keyCode(const KeyPress& press)
{
    switch (press.named) {
    case NamedKey::deleteBackward:
        return KeyCodes::deleteBackward;
    case NamedKey::deleteForward:
        return KeyCodes::deleteForward;
    case NamedKey::escape:
        return KeyCodes::escape;
    case NamedKey::none:
        break;
    }
    // Character keys go through the hotkey table, ignoring case. A key not in it gives none, and
    // route then returns no action.
    return GlobalHotkeyManager::keyCode(press.charactersIgnoringModifiers);
}

KeyRoute KeyRouting::route(
    KeySource source, const KeyPress& press, bool textInputActive, const QMap<DrawingTool, QString>& bindings)
{
    // A matched tool binding runs at once only for the local monitor, and it switches mode for
    // every source but the draw monitor.
    const bool local = source == KeySource::localMonitor;
    const bool interact = source == KeySource::globalInteractMonitor;

    // A binding wins over every key rule below.
    if (const auto tool = matchToolBinding(press, bindings))
        return {KeyAction::tool, tool, local, source != KeySource::globalDrawMonitor};

    const bool command = press.modifiers.testFlag(KeyModifier::command);
    const auto code = keyCode(press);
    if (!code)
        return {};

    // Command-W toggles whiteboard mode from the interact monitor and flips the whiteboard from
    // the others.
    if (command && *code == KeyCodes::w)
        return {interact ? KeyAction::toggleWhiteboardMode : KeyAction::whiteboardFlip, {}, false, false};
    if (command && (*code == KeyCodes::deleteBackward || *code == KeyCodes::deleteForward))
        return {KeyAction::clearAll, {}, false, false};
    // A plain delete does nothing from the interact monitor; elsewhere it goes to deleteRule.
    if (!command && (*code == KeyCodes::deleteBackward || *code == KeyCodes::deleteForward))
        return interact ? KeyRoute{} : KeyRoute{KeyAction::deleteRule, {}, false, false};
    if (*code == KeyCodes::escape) {
        // While text is being typed, escape cancels the input only from the local monitor; the
        // global monitors ignore it, even with command. Escape without command and without text
        // input does nothing.
        if (textInputActive)
            return local ? KeyRoute{KeyAction::cancelTextInput, {}, true, false} : KeyRoute{};
        if (command)
            return {interact ? KeyAction::switchToDraw : KeyAction::toggleMode, {}, false, false};
    }
    return {};
}

DeleteOutcome KeyRouting::deleteRule(DrawingTool selectedTool, bool hasSelection, bool hasLiftedCapture)
{
    // A selection under the select tool wins over a lifted capture: with both present, the
    // selection is deleted.
    if (selectedTool == DrawingTool::select && hasSelection)
        return DeleteOutcome::deleteSelected;
    if (hasLiftedCapture)
        return DeleteOutcome::dismissLastLiftedCapture;
    return DeleteOutcome::nothing;
}

bool KeyRouting::takesSizeKeys(DrawingTool tool)
{
    return hasAdjustableSize(tool);
}

double KeyRouting::sizedUp(double thickness)
{
    // Clamped at 30, so 29.5 gives 30 and 30 stays 30; sizedDown likewise turns 1.5 into 1.
    return std::min(thickness + 1.0, kMaximumSize);
}

double KeyRouting::sizedDown(double thickness)
{
    return std::max(thickness - 1.0, kMinimumSize);
}
