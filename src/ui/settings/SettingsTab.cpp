/*
 * Converts the UTF-8 string views of the constexpr tab table into QStrings. It maps a stored raw
 * value back to its tab by a linear search and returns nullopt when no row matches.
 */
#include "ui/settings/SettingsTab.h"

namespace {

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

} // namespace

QString settingsTabRawValue(SettingsTab tab)
{
    return text(settingsTabInfo(tab).rawValue);
}

QString settingsTabTitle(SettingsTab tab)
{
    return text(settingsTabInfo(tab).title);
}

QString settingsTabIcon(SettingsTab tab)
{
    return text(settingsTabInfo(tab).icon);
}

std::optional<SettingsTab> settingsTabFromRawValue(const QString& rawValue)
{
    for (const SettingsTabInfo& info : kSettingsTabs)
        if (rawValue == text(info.rawValue))
            return info.tab;
    return std::nullopt;
}
