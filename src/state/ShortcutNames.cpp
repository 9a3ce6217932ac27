/*
 * Builds the names under which the overlay, tool and editing shortcuts are registered with the
 * desktop, and picks the key text a badge shows by comparing the stored text with the trigger the
 * desktop reports for the same id.
 */
#include "state/ShortcutNames.h"

#include "platform/HotkeyTriggers.h"
#include "platform/ShortcutTrigger.h"
#include "state/KeyText.h"

namespace ShortcutNames {

HotkeyName toggleOverlay()
{
    return {QStringLiteral("toggle-overlay"), QStringLiteral("Toggle Overlay"), true};
}

HotkeyName tool(DrawingTool tool)
{
    return {QStringLiteral("tool-") + rawValue(tool), displayName(tool) + QStringLiteral(": ") + description(tool)};
}

HotkeyName editing(EditingCommand command)
{
    return {QString::fromLatin1(editingCommandInfo(command).id), commandTitle(command)};
}

QString shownKeys(const HotkeyTriggers& triggers, const QString& id, const QString& storedText)
{
    const auto trigger = triggers.trigger(id);
    if (!trigger || trigger->trimmed().isEmpty())
        return storedText;
    const auto stored = KeyText::parse(storedText);
    const auto chosen = ShortcutTrigger::parse(*trigger);
    // The stored spelling is kept only when both texts parse to the same plain character key with
    // the same modifiers; a trigger on a named key always shows the trigger's own text.
    if (stored && chosen && chosen->named == NamedKey::none
        && chosen->character == char32_t(static_cast<unsigned char>(stored->key))
        && chosen->modifiers == stored->modifiers)
        return storedText;
    return *trigger;
}

} // namespace ShortcutNames
