/*
 * Keeps preferences in a hash. Each set or remove counts one write and calls noteChange, even when
 * the key being removed was absent.
 */
#include "platform/InMemoryPreferences.h"

std::optional<PreferenceValue> InMemoryPreferences::storedValue(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void InMemoryPreferences::setValue(const QString& key, const PreferenceValue& value)
{
    m_values.insert(key, value);
    ++m_writes;
    noteChange();
}

void InMemoryPreferences::removeValue(const QString& key)
{
    m_values.remove(key);
    ++m_writes;
    noteChange();
}
