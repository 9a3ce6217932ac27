#pragma once

#include "platform/Preferences.h"

// Preferences that live only as long as the object: tests and the fallback store.
class InMemoryPreferences final : public Preferences {
public:
    std::optional<PreferenceValue> storedValue(const QString& key) const override;
    void setValue(const QString& key, const PreferenceValue& value) override;
    void removeValue(const QString& key) override;

    int writeCount() const { return m_writes; }

private:
    QHash<QString, PreferenceValue> m_values;
    int m_writes = 0;
};
