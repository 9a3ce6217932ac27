/*
 * Declares the settings pages, a constexpr table giving each page its raw value, title and icon
 * name, and lookups by tab. The table is indexed by the enum's integer value, so a static_assert
 * checks at compile time that row i holds tab i. A new tab needs its row in the same position and
 * a larger array size.
 */
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The pages of the settings window, in sidebar order.
enum class SettingsTab { general, appearance, drawing, shortcuts, exportTab, advanced };

struct SettingsTabInfo {
    SettingsTab tab;
    std::string_view rawValue;
    std::string_view title;
    std::string_view icon;
};

// clang-format off
inline constexpr std::array<SettingsTabInfo, 6> kSettingsTabs{{
    {SettingsTab::general,    "general",    "General",    "slider.horizontal.3"},
    {SettingsTab::appearance, "appearance", "Appearance", "paintpalette"},
    {SettingsTab::drawing,    "drawing",    "Drawing",    "pencil.and.scribble"},
    {SettingsTab::shortcuts,  "shortcuts",  "Shortcuts",  "keyboard"},
    {SettingsTab::exportTab, "export",     "Export",     "square.and.arrow.up"},
    {SettingsTab::advanced,   "advanced",   "Advanced",   "gearshape.2"},
}};
// clang-format on

constexpr bool settingsTabsInOrder()
{
    for (std::size_t i = 0; i < kSettingsTabs.size(); ++i)
        if (static_cast<std::size_t>(kSettingsTabs[i].tab) != i)
            return false;
    return true;
}
static_assert(settingsTabsInOrder(), "kSettingsTabs rows must follow SettingsTab's order");

constexpr const SettingsTabInfo& settingsTabInfo(SettingsTab tab)
{
    // A constant-time lookup: the enum's value is the row index, which the static_assert above
    // guarantees.
    return kSettingsTabs[static_cast<std::size_t>(tab)];
}

QString settingsTabRawValue(SettingsTab tab);
QString settingsTabTitle(SettingsTab tab);
QString settingsTabIcon(SettingsTab tab);
// None for a text that names no tab.
std::optional<SettingsTab> settingsTabFromRawValue(const QString& rawValue);
