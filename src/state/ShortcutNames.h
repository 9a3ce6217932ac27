#pragma once

#include "platform/HotkeyGrabber.h"
#include "state/DrawingTool.h"
#include "state/EditingCommands.h"

#include <QString>

class HotkeyTriggers;

// The names our system-wide shortcuts carry where the desktop lists them to the user.
namespace ShortcutNames {

HotkeyName toggleOverlay();
HotkeyName tool(DrawingTool tool);
HotkeyName editing(EditingCommand command);

// What a key badge shows for the shortcut `id` stored as `storedText`: the stored text, or the
// desktop's own trigger, among `triggers`, where the user picked other keys there.
QString shownKeys(const HotkeyTriggers& triggers, const QString& id, const QString& storedText);

} // namespace ShortcutNames
