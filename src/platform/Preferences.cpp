/*
 * Implements the one read rule of every Preferences store: the stored value of the asked type,
 * then a registered default of that type, then a zero; subclasses supply the storage.
 */
#include "platform/Preferences.h"

// Later registrations replace earlier ones key by key; bumping the revision tells readers that
// reads may now give other values.
void Preferences::registerDefaults(const QHash<QString, PreferenceValue>& defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
    noteChange();
}

std::optional<PreferenceValue> Preferences::registeredDefault(const QString& key) const
{
    const auto it = m_registered.constFind(key);
    if (it == m_registered.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<PreferenceValue> Preferences::value(const QString& key) const
{
    if (auto stored = storedValue(key))
        return stored;
    return registeredDefault(key);
}

template <typename T> std::optional<T> Preferences::typed(const QString& key) const
{
    // A stored value of another type is skipped, not converted: text stored under a key whose
    // default is true makes boolValue give true.
    if (const auto stored = storedValue(key); stored && std::holds_alternative<T>(*stored))
        return std::get<T>(*stored);
    if (const auto fallback = registeredDefault(key); fallback && std::holds_alternative<T>(*fallback))
        return std::get<T>(*fallback);
    return std::nullopt;
}

bool Preferences::boolValue(const QString& key) const
{
    return typed<bool>(key).value_or(false);
}

double Preferences::doubleValue(const QString& key) const
{
    return typed<double>(key).value_or(0.0);
}

std::optional<QString> Preferences::stringValue(const QString& key) const
{
    return typed<QString>(key);
}

std::optional<QByteArray> Preferences::dataValue(const QString& key) const
{
    return typed<QByteArray>(key);
}
