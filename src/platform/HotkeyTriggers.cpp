/*
 * Stores, per shortcut id, the trigger text the desktop reports. record merges in new answers and
 * emits changed once, and only when at least one value was new or different.
 */
#include "platform/HotkeyTriggers.h"

std::optional<QString> HotkeyTriggers::trigger(const QString& id) const
{
    if (const auto it = m_triggers.constFind(id); it != m_triggers.constEnd())
        return *it;
    return std::nullopt;
}

void HotkeyTriggers::record(const QHash<QString, QString>& triggers)
{
    bool changedAny = false;
    for (auto it = triggers.cbegin(); it != triggers.cend(); ++it) {
        const auto old = m_triggers.constFind(it.key());
        // The same text for an id that is already stored does not count as a change and does not
        // overwrite it.
        if (old != m_triggers.constEnd() && *old == it.value())
            continue;
        m_triggers.insert(it.key(), it.value());
        changedAny = true;
    }
    if (changedAny)
        emit changed();
}
