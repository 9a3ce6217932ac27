#pragma once

#include "platform/PreferenceValue.h"

#include <QHash>
#include <QString>

#include <optional>

// The per-user preferences store. Reads follow one rule everywhere: a stored value of the
// asked type wins; otherwise a default registered in this run; otherwise false, 0 or none.
class Preferences {
public:
    virtual ~Preferences() = default;

    // What is stored under the key, ignoring registered defaults.
    virtual std::optional<PreferenceValue> storedValue(const QString& key) const = 0;
    virtual void setValue(const QString& key, const PreferenceValue& value) = 0;
    virtual void removeValue(const QString& key) = 0;

    // Registered defaults live in memory for the rest of the run and are never stored.
    void registerDefaults(const QHash<QString, PreferenceValue>& defaults);
    std::optional<PreferenceValue> registeredDefault(const QString& key) const;

    // The stored value, else the registered default.
    std::optional<PreferenceValue> value(const QString& key) const;

    bool boolValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;

    void setBool(const QString& key, bool value) { setValue(key, PreferenceValue(value)); }
    void setDouble(const QString& key, double value) { setValue(key, PreferenceValue(value)); }
    void setString(const QString& key, const QString& value) { setValue(key, PreferenceValue(value)); }
    void setData(const QString& key, const QByteArray& value) { setValue(key, PreferenceValue(value)); }

    // Grows with every change of what a read may give, so a reader that keeps values it read
    // per pointer event knows when to read them again.
    quint64 revision() const { return m_revision; }

protected:
    // Subclasses call it on every set and remove.
    void noteChange() { ++m_revision; }

private:
    template <typename T> std::optional<T> typed(const QString& key) const;

    QHash<QString, PreferenceValue> m_registered;
    quint64 m_revision = 0;
};
