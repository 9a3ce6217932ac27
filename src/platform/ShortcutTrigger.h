#pragma once

#include "platform/KeyPress.h"

#include <QString>

#include <optional>

// Key combinations in the words of the desktop's shortcuts portal.
namespace ShortcutTrigger {

// The freedesktop.org shortcuts format that portals take: the modifiers, then the key's keysym name,
// joined by "+" ("LOGO+SHIFT+p", "CTRL+1", "LOGO+equal"). Empty for a key without a name.
QString forCombination(const HotkeyCombination& combination);

// A trigger as a desktop describes it, in that format or as its settings show keys
// ("Meta+Shift+P", "Shift+Super+p", "Ctrl+="); case and order do not matter. None when it
// names a key that no hotkey can be on, or more than one combination.
std::optional<HotkeyCombination> parse(const QString& text);

} // namespace ShortcutTrigger
