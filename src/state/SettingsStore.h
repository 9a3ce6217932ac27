#pragma once

#include "platform/PreferenceValue.h"

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

class Preferences;

// The fifteen user preferences, in the order the settings window lists them.
enum class SettingKey {
    globalHotkey,
    toolbarTheme,
    startupBehavior,
    snapToGrid,
    straightLineAssist,
    defaultPenColor,
    defaultThickness,
    showToolbarOnStartup,
    autoSaveAnnotations,
    exportFormat,
    exportQuality,
    gridSize,
    includeTimestampInFilename,
    autoOpenExport,
    showExportNotification,
};

enum class SettingType { text, boolean, number };

// Everything fixed about one preference: its key, type and default, whether the settings file
// carries it, and what an imported value may be (a number's slider range, a text's choices).
struct SettingInfo {
    SettingKey setting;
    std::string_view key;
    SettingType type;
    std::string_view textDefault;
    bool boolDefault;
    double numberDefault;
    bool inSettingsFile;
    double minimum;
    double maximum;
    std::array<std::string_view, 3> choices; // empty entries unused; none at all: any text
};

inline constexpr std::size_t kSettingCount = 15;

// clang-format off
inline constexpr std::array<SettingInfo, kSettingCount> kSettings{{
    {SettingKey::globalHotkey,               "globalHotkey",               SettingType::text,    "⌘⇧P",     false, 0.0,  true,  0,   0,  {}},
    {SettingKey::toolbarTheme,               "toolbarTheme",               SettingType::text,    "system",  false, 0.0,  true,  0,   0,  {"system", "light", "dark"}},
    {SettingKey::startupBehavior,            "startupBehavior",            SettingType::text,    "menubar", false, 0.0,  true,  0,   0,  {"menubar", "hidden"}},
    {SettingKey::snapToGrid,                 "snapToGrid",                 SettingType::boolean, "",        false, 0.0,  true,  0,   0,  {}},
    {SettingKey::straightLineAssist,         "straightLineAssist",         SettingType::boolean, "",        true,  0.0,  true,  0,   0,  {}},
    {SettingKey::defaultPenColor,            "defaultPenColor",            SettingType::text,    "#F4644D", false, 0.0,  true,  0,   0,  {}},
    {SettingKey::defaultThickness,           "defaultThickness",           SettingType::number,  "",        false, 3.0,  true,  1,   30, {}},
    {SettingKey::showToolbarOnStartup,       "showToolbarOnStartup",       SettingType::boolean, "",        true,  0.0,  true,  0,   0,  {}},
    {SettingKey::autoSaveAnnotations,        "autoSaveAnnotations",        SettingType::boolean, "",        false, 0.0,  true,  0,   0,  {}},
    {SettingKey::exportFormat,               "exportFormat",               SettingType::text,    "png",     false, 0.0,  true,  0,   0,  {"png", "pdf", "jpeg"}},
    {SettingKey::exportQuality,              "exportQuality",              SettingType::number,  "",        false, 0.9,  true,  0.1, 1,  {}},
    {SettingKey::gridSize,                   "gridSize",                   SettingType::number,  "",        false, 20.0, false, 10,  50, {}},
    {SettingKey::includeTimestampInFilename, "includeTimestampInFilename", SettingType::boolean, "",        true,  0.0,  false, 0,   0,  {}},
    {SettingKey::autoOpenExport,             "autoOpenExport",             SettingType::boolean, "",        true,  0.0,  false, 0,   0,  {}},
    {SettingKey::showExportNotification,     "showExportNotification",     SettingType::boolean, "",        true,  0.0,  false, 0,   0,  {}},
}};
// clang-format on

constexpr bool settingsTableInOrder()
{
    for (std::size_t i = 0; i < kSettings.size(); ++i)
        if (static_cast<std::size_t>(kSettings[i].setting) != i)
            return false;
    return true;
}
static_assert(settingsTableInOrder(), "kSettings rows must follow SettingKey's order");
static_assert(static_cast<std::size_t>(SettingKey::showExportNotification) + 1 == kSettingCount);

constexpr const SettingInfo& settingInfo(SettingKey setting)
{
    return kSettings[static_cast<std::size_t>(setting)];
}

QString settingKeyName(SettingKey setting);
PreferenceValue settingDefault(SettingKey setting);

// A number as every reader uses it: the stored value when it lies in the range the settings
// pages and the import allow, else the default, as for an absent key. A hand-edited 1e308 or
// -1 never reaches the drawing.
double settingNumberInRange(SettingKey setting, double stored);
double storedSettingNumber(const Preferences& preferences, SettingKey setting);

// The settings window's view of the preferences: one property per key, each assignment written
// through to the preferences store at once (also when the value is unchanged).
class SettingsStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString globalHotkey READ globalHotkey WRITE setGlobalHotkey NOTIFY globalHotkeyChanged)
    Q_PROPERTY(QString toolbarTheme READ toolbarTheme WRITE setToolbarTheme NOTIFY toolbarThemeChanged)
    Q_PROPERTY(QString startupBehavior READ startupBehavior WRITE setStartupBehavior NOTIFY startupBehaviorChanged)
    Q_PROPERTY(bool snapToGrid READ snapToGrid WRITE setSnapToGrid NOTIFY snapToGridChanged)
    Q_PROPERTY(
        bool straightLineAssist READ straightLineAssist WRITE setStraightLineAssist NOTIFY straightLineAssistChanged)
    Q_PROPERTY(QString defaultPenColor READ defaultPenColor WRITE setDefaultPenColor NOTIFY defaultPenColorChanged)
    Q_PROPERTY(double defaultThickness READ defaultThickness WRITE setDefaultThickness NOTIFY defaultThicknessChanged)
    Q_PROPERTY(bool showToolbarOnStartup READ showToolbarOnStartup WRITE setShowToolbarOnStartup NOTIFY
            showToolbarOnStartupChanged)
    Q_PROPERTY(bool autoSaveAnnotations READ autoSaveAnnotations WRITE setAutoSaveAnnotations NOTIFY
            autoSaveAnnotationsChanged)
    Q_PROPERTY(QString exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(double exportQuality READ exportQuality WRITE setExportQuality NOTIFY exportQualityChanged)
    Q_PROPERTY(double gridSize READ gridSize WRITE setGridSize NOTIFY gridSizeChanged)
    Q_PROPERTY(bool includeTimestampInFilename READ includeTimestampInFilename WRITE setIncludeTimestampInFilename
            NOTIFY includeTimestampInFilenameChanged)
    Q_PROPERTY(bool autoOpenExport READ autoOpenExport WRITE setAutoOpenExport NOTIFY autoOpenExportChanged)
    Q_PROPERTY(bool showExportNotification READ showExportNotification WRITE setShowExportNotification NOTIFY
            showExportNotificationChanged)
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor NOTIFY defaultPenColorChanged)

public:
    explicit SettingsStore(Preferences& preferences, QObject* parent = nullptr);

    // The fifteen defaults into the store's registration domain: called once at program start,
    // before anything reads a preference, and again (harmlessly) by every settings store.
    static void registerDefaults(Preferences& preferences);

    QString globalHotkey() const { return text(SettingKey::globalHotkey); }
    void setGlobalHotkey(const QString& value) { assign(SettingKey::globalHotkey, value); }
    QString toolbarTheme() const { return text(SettingKey::toolbarTheme); }
    void setToolbarTheme(const QString& value) { assign(SettingKey::toolbarTheme, value); }
    QString startupBehavior() const { return text(SettingKey::startupBehavior); }
    void setStartupBehavior(const QString& value) { assign(SettingKey::startupBehavior, value); }
    bool snapToGrid() const { return boolean(SettingKey::snapToGrid); }
    void setSnapToGrid(bool value) { assign(SettingKey::snapToGrid, value); }
    bool straightLineAssist() const { return boolean(SettingKey::straightLineAssist); }
    void setStraightLineAssist(bool value) { assign(SettingKey::straightLineAssist, value); }
    QString defaultPenColor() const { return text(SettingKey::defaultPenColor); }
    void setDefaultPenColor(const QString& value) { assign(SettingKey::defaultPenColor, value); }
    double defaultThickness() const { return number(SettingKey::defaultThickness); }
    void setDefaultThickness(double value) { assign(SettingKey::defaultThickness, value); }
    bool showToolbarOnStartup() const { return boolean(SettingKey::showToolbarOnStartup); }
    void setShowToolbarOnStartup(bool value) { assign(SettingKey::showToolbarOnStartup, value); }
    bool autoSaveAnnotations() const { return boolean(SettingKey::autoSaveAnnotations); }
    void setAutoSaveAnnotations(bool value) { assign(SettingKey::autoSaveAnnotations, value); }
    QString exportFormat() const { return text(SettingKey::exportFormat); }
    void setExportFormat(const QString& value) { assign(SettingKey::exportFormat, value); }
    double exportQuality() const { return number(SettingKey::exportQuality); }
    void setExportQuality(double value) { assign(SettingKey::exportQuality, value); }
    double gridSize() const { return number(SettingKey::gridSize); }
    void setGridSize(double value) { assign(SettingKey::gridSize, value); }
    bool includeTimestampInFilename() const { return boolean(SettingKey::includeTimestampInFilename); }
    void setIncludeTimestampInFilename(bool value) { assign(SettingKey::includeTimestampInFilename, value); }
    bool autoOpenExport() const { return boolean(SettingKey::autoOpenExport); }
    void setAutoOpenExport(bool value) { assign(SettingKey::autoOpenExport, value); }
    bool showExportNotification() const { return boolean(SettingKey::showExportNotification); }
    void setShowExportNotification(bool value) { assign(SettingKey::showExportNotification, value); }

    // `defaultPenColor` as a colour for a picker; an unreadable text shows the first colour, the
    // palette's coral, as the pen then draws.
    QColor penColor() const;
    // Stores the colour's six-digit text; its opacity is dropped.
    void setPenColor(const QColor& color);

    // Any preference by key, for generic pages and tests.
    PreferenceValue value(SettingKey setting) const { return m_values[static_cast<std::size_t>(setting)]; }
    void assign(SettingKey setting, const PreferenceValue& value);

    // Assigns every default in table order, each written through and announced.
    void resetToDefaults();
    // The settings file's eleven values, as a JSON object.
    QJsonObject exportSettings() const;
    // Assigns, in table order, each of the eleven keys whose value has the key's type and lies in
    // its range or choices (a hotkey text must name a key of the hotkey table); skips the rest.
    void importSettings(const QJsonObject& settings);
    // Whether an imported value may be assigned to the setting.
    static bool acceptsImported(SettingKey setting, const QJsonValue& value);

signals:
    // After every assignment of the key, also of its current value.
    void globalHotkeyChanged(const QString& value);
    void toolbarThemeChanged(const QString& value);
    // The rest after an assignment that changed the value.
    void startupBehaviorChanged(const QString& value);
    void snapToGridChanged(bool value);
    void straightLineAssistChanged(bool value);
    void defaultPenColorChanged(const QString& value);
    void defaultThicknessChanged(double value);
    void showToolbarOnStartupChanged(bool value);
    void autoSaveAnnotationsChanged(bool value);
    void exportFormatChanged(const QString& value);
    void exportQualityChanged(double value);
    void gridSizeChanged(double value);
    void includeTimestampInFilenameChanged(bool value);
    void autoOpenExportChanged(bool value);
    void showExportNotificationChanged(bool value);

private:
    QString text(SettingKey setting) const { return std::get<QString>(value(setting)); }
    bool boolean(SettingKey setting) const { return std::get<bool>(value(setting)); }
    double number(SettingKey setting) const { return std::get<double>(value(setting)); }
    PreferenceValue readStored(SettingKey setting) const;
    void emitChanged(SettingKey setting);

    Preferences& m_preferences;
    std::array<PreferenceValue, kSettingCount> m_values;
};
