#pragma once

#include "platform/HotkeyGrabber.h"
#include "state/DrawingTool.h"
#include "state/EditingCommands.h"

#include <QString>

// The names our system-wide shortcuts carry where the desktop lists them to the user.
namespace ShortcutNames {

HotkeyName toggleOverlay();
HotkeyName tool(DrawingTool tool);
HotkeyName editing(EditingCommand command);

// What a key badge shows for the shortcut `id` stored as `storedText`: the stored text, or the
// desktop's own trigger where the user picked other keys there.
QString shownKeys(const QString& id, const QString& storedText);

} // namespace ShortcutNames
