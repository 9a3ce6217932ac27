#pragma once

#include "state/SettingsStore.h"

#include <QObject>
#include <QStringList>

// The settings store's two announcements that the shell listens to, in the order they come,
// each with its text: "globalHotkeyChanged ⌘⇧K", "toolbarThemeChanged dark".
class SettingsAnnouncements {
public:
    explicit SettingsAnnouncements(SettingsStore& store)
    {
        QObject::connect(&store, &SettingsStore::globalHotkeyChanged, &m_context,
            [this](const QString& text) { seen.append(QStringLiteral("globalHotkeyChanged ") + text); });
        QObject::connect(&store, &SettingsStore::toolbarThemeChanged, &m_context,
            [this](const QString& text) { seen.append(QStringLiteral("toolbarThemeChanged ") + text); });
    }

    // The names alone.
    QStringList names() const
    {
        QStringList names;
        for (const QString& s : seen)
            names.append(s.section(QLatin1Char(' '), 0, 0));
        return names;
    }

    QStringList seen;

private:
    QObject m_context;
};
