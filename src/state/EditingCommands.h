#pragma once

#include "platform/KeyCodes.h"
#include "platform/KeyModifiers.h"

#include <QString>

#include <array>
#include <cstddef>

// The fixed editing keys the shown overlay holds; unlike the tools' keys they cannot be rebound.
enum class EditingCommand {
    undo,
    redo,
    clearAll,
    toggleMode,
    whiteboard,
    sizeUp,
    sizeDown,
};

inline constexpr std::size_t kEditingCommandCount = 7;

// One row per command in declaration order. The title is what the desktop's shortcut list, the
// shortcuts page and the menu call it; the key text is written as stored key texts are, and
// shown through KeyNames; the id names it to the desktop; code and modifiers are the keys
// registered, the ones the key text names.
struct EditingCommandInfo {
    EditingCommand command;
    const char* title;
    const char* keyText;
    const char* id;
    quint32 code;
    KeyModifiers modifiers;
};

// clang-format off
inline constexpr std::array<EditingCommandInfo, kEditingCommandCount> kEditingCommands{{
    {EditingCommand::undo,       "Undo",                   "⌘Z",       "undo",        KeyCodes::z,              KeyModifier::command},
    {EditingCommand::redo,       "Redo",                   "⌘⇧Z",      "redo",        KeyCodes::z,              KeyModifier::command | KeyModifier::shift},
    {EditingCommand::clearAll,   "Clear all drawings",     "⌘⌫",       "clear-all",   KeyCodes::deleteBackward, KeyModifier::command},
    {EditingCommand::toggleMode, "Toggle draw / interact", "⌘⎋",       "toggle-mode", KeyCodes::escape,         KeyModifier::command},
    {EditingCommand::whiteboard, "Whiteboard Canvas",      "⌘W",       "whiteboard",  KeyCodes::w,              KeyModifier::command},
    {EditingCommand::sizeUp,     "Increase size",          "⌘=",       "size-up",     KeyCodes::equals,         KeyModifier::command},
    // A minus sign, not a hyphen: it is only ever shown.
    {EditingCommand::sizeDown,   "Decrease size",          "⌘\u2212",  "size-down",   KeyCodes::minus,          KeyModifier::command},
}};
// clang-format on

static_assert(
    [] {
        std::size_t row = 0;
        for (const EditingCommandInfo& info : kEditingCommands)
            if (static_cast<std::size_t>(info.command) != row++)
                return false;
        return true;
    }(),
    "kEditingCommands rows must follow EditingCommand's order");
static_assert(static_cast<std::size_t>(EditingCommand::sizeDown) + 1 == kEditingCommandCount);

constexpr const EditingCommandInfo& editingCommandInfo(EditingCommand command)
{
    return kEditingCommands[static_cast<std::size_t>(command)];
}

inline QString commandTitle(EditingCommand command)
{
    return QString::fromUtf8(editingCommandInfo(command).title);
}

inline QString commandKeyText(EditingCommand command)
{
    return QString::fromUtf8(editingCommandInfo(command).keyText);
}
