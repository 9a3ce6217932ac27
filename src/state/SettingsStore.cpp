/*
 * Keeps an in-memory copy of the fifteen settings, read from Preferences at construction after the
 * table's defaults are registered, and writes every assignment straight back. All setters go
 * through assign, which refuses a value of the wrong variant type, updates the copy and the store,
 * and calls emitChanged to pick the key's typed signal. Numbers are read through
 * settingNumberInRange, so an out-of-range stored value reads as its default. Export and import
 * cover only rows marked inSettingsFile, and import checks each value with acceptsImported first,
 * so one bad entry is skipped without stopping the rest.
 */
#include "state/SettingsStore.h"

#include "platform/Preferences.h"
#include "state/ColorHex.h"
#include "state/KeyText.h"

#include <QHash>

namespace {

// A string_view need not end in a null, so the length is passed; the table's texts are UTF-8, as
// in "⌘⇧P".
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Lets assign refuse a variant whose alternative does not match the row's type.
bool holdsType(const PreferenceValue& value, SettingType type)
{
    switch (type) {
    case SettingType::text:
        return std::holds_alternative<QString>(value);
    case SettingType::boolean:
        return std::holds_alternative<bool>(value);
    case SettingType::number:
        return std::holds_alternative<double>(value);
    }
    return false;
}

// "#RRGGBB", the only form the store itself writes.
bool isSixDigitHex(const QString& text)
{
    // "#F4644D" and "#f4644d" pass; "#FFF" and "F4644D" fail on length or the leading '#'.
    if (text.size() != 7 || text.at(0) != u'#')
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

} // namespace

QString settingKeyName(SettingKey setting)
{
    return fromView(settingInfo(setting).key);
}

// Returns the alternative matching the row's type, which the std::get calls in readStored and the
// getters rely on.
PreferenceValue settingDefault(SettingKey setting)
{
    const SettingInfo& info = settingInfo(setting);
    switch (info.type) {
    case SettingType::text:
        return fromView(info.textDefault);
    case SettingType::boolean:
        return info.boolDefault;
    case SettingType::number:
        return info.numberDefault;
    }
    return false;
}

SettingsStore::SettingsStore(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    // Normally already done at start-up; doing it first here keeps the store's view and every
    // other reader's view of an absent key the same whoever came first.
    registerDefaults(m_preferences);
    // Indexing by the key is sound because the header's static_assert ties each row's position to
    // its SettingKey.
    for (const SettingInfo& info : kSettings)
        m_values[static_cast<std::size_t>(info.setting)] = readStored(info.setting);
}

// defaultThickness allows 1 to 30: a stored 12 returns 12, a stored 45 returns the default 3.
double settingNumberInRange(SettingKey setting, double stored)
{
    const SettingInfo& info = settingInfo(setting);
    // NaN fails both comparisons and so falls back too.
    return stored >= info.minimum && stored <= info.maximum ? stored : info.numberDefault;
}

double storedSettingNumber(const Preferences& preferences, SettingKey setting)
{
    return settingNumberInRange(setting, preferences.doubleValue(settingKeyName(setting)));
}

// Once registered, Preferences answers an absent key with the table's default.
void SettingsStore::registerDefaults(Preferences& preferences)
{
    QHash<QString, PreferenceValue> defaults;
    for (const SettingInfo& info : kSettings)
        defaults.insert(settingKeyName(info.setting), settingDefault(info.setting));
    preferences.registerDefaults(defaults);
}

PreferenceValue SettingsStore::readStored(SettingKey setting) const
{
    const QString key = settingKeyName(setting);
    const PreferenceValue fallback = settingDefault(setting);
    switch (settingInfo(setting).type) {
    case SettingType::text:
        // An absent text key yields the table default, such as "png" for exportFormat.
        return m_preferences.stringValue(key).value_or(std::get<QString>(fallback));
    case SettingType::boolean:
        // The launch shows the overlay only for a stored true: the switch shows what it will do.
        if (setting == SettingKey::showToolbarOnStartup) {
            const auto stored = m_preferences.storedValue(key);
            // A missing key or a stored non-boolean reads false here, although the registered
            // default is true.
            return stored && std::holds_alternative<bool>(*stored) && std::get<bool>(*stored);
        }
        // A stored boolean, else the registered default (true for the export switches).
        return m_preferences.boolValue(key);
    case SettingType::number:
        return storedSettingNumber(m_preferences, setting);
    }
    return fallback;
}

void SettingsStore::assign(SettingKey setting, const PreferenceValue& value)
{
    // A wrong-type value changes nothing: no write and no signal.
    if (!holdsType(value, settingInfo(setting).type))
        return;
    const std::size_t index = static_cast<std::size_t>(setting);
    // Compared before the overwrite so the old value is seen; variants holding different
    // alternatives are never equal.
    const bool changed = !(m_values[index] == value);
    m_values[index] = value;
    m_preferences.setValue(settingKeyName(setting), value);
    // The hotkey and the theme are announced on every assignment, so the shell re-registers and
    // re-applies what is stored; the other keys only when their value changed.
    if (changed || setting == SettingKey::globalHotkey || setting == SettingKey::toolbarTheme)
        emitChanged(setting);
}

// Each case emits the getter's value, read after assign has updated m_values.
void SettingsStore::emitChanged(SettingKey setting)
{
    switch (setting) {
    case SettingKey::globalHotkey:
        return emit globalHotkeyChanged(globalHotkey());
    case SettingKey::toolbarTheme:
        return emit toolbarThemeChanged(toolbarTheme());
    case SettingKey::startupBehavior:
        return emit startupBehaviorChanged(startupBehavior());
    case SettingKey::snapToGrid:
        return emit snapToGridChanged(snapToGrid());
    case SettingKey::straightLineAssist:
        return emit straightLineAssistChanged(straightLineAssist());
    case SettingKey::defaultPenColor:
        return emit defaultPenColorChanged(defaultPenColor());
    case SettingKey::defaultThickness:
        return emit defaultThicknessChanged(defaultThickness());
    case SettingKey::showToolbarOnStartup:
        return emit showToolbarOnStartupChanged(showToolbarOnStartup());
    case SettingKey::autoSaveAnnotations:
        return emit autoSaveAnnotationsChanged(autoSaveAnnotations());
    case SettingKey::exportFormat:
        return emit exportFormatChanged(exportFormat());
    case SettingKey::exportQuality:
        return emit exportQualityChanged(exportQuality());
    case SettingKey::gridSize:
        return emit gridSizeChanged(gridSize());
    case SettingKey::includeTimestampInFilename:
        return emit includeTimestampInFilenameChanged(includeTimestampInFilename());
    case SettingKey::autoOpenExport:
        return emit autoOpenExportChanged(autoOpenExport());
    case SettingKey::showExportNotification:
        return emit showExportNotificationChanged(showExportNotification());
    }
}

QColor SettingsStore::penColor() const
{
    if (const auto color = colorFromHex(defaultPenColor()))
        return *color;
    // Reached when the stored text does not parse; it falls back to parsing the table's "#F4644D".
    return *colorFromHex(fromView(settingInfo(SettingKey::defaultPenColor).textDefault));
}

void SettingsStore::setPenColor(const QColor& color)
{
    setDefaultPenColor(toHex(color));
}

// Going through assign means the hotkey and theme signals fire even when already at their
// defaults, the others only for keys that differed.
void SettingsStore::resetToDefaults()
{
    for (const SettingInfo& info : kSettings)
        assign(info.setting, settingDefault(info.setting));
}

// Reads the in-memory copies rather than the store; the four rows with inSettingsFile false are
// left out, giving eleven keys.
QJsonObject SettingsStore::exportSettings() const
{
    QJsonObject settings;
    for (const SettingInfo& info : kSettings) {
        if (!info.inSettingsFile)
            continue;
        const PreferenceValue& v = value(info.setting);
        switch (info.type) {
        case SettingType::text:
            settings.insert(settingKeyName(info.setting), std::get<QString>(v));
            break;
        case SettingType::boolean:
            settings.insert(settingKeyName(info.setting), std::get<bool>(v));
            break;
        case SettingType::number:
            settings.insert(settingKeyName(info.setting), std::get<double>(v));
            break;
        }
    }
    return settings;
}

bool SettingsStore::acceptsImported(SettingKey setting, const QJsonValue& value)
{
    const SettingInfo& info = settingInfo(setting);
    switch (info.type) {
    case SettingType::boolean:
        return value.isBool();
    case SettingType::number: {
        if (!value.isDouble())
            return false;
        const double n = value.toDouble();
        return n >= info.minimum && n <= info.maximum;
    }
    case SettingType::text:
        break;
    }
    if (!value.isString())
        return false;
    const QString text = value.toString();
    if (setting == SettingKey::globalHotkey)
        return KeyText::parse(text).has_value();
    if (setting == SettingKey::defaultPenColor)
        return isSixDigitHex(text);
    // A row with no choices listed has an empty first entry and takes any text.
    if (info.choices[0].empty())
        return true;
    for (std::string_view choice : info.choices)
        if (!choice.empty() && text == fromView(choice))
            return true;
    return false;
}

// The loop walks the table, not the object, so unknown JSON keys are ignored and absent keys keep
// their current values.
void SettingsStore::importSettings(const QJsonObject& settings)
{
    for (const SettingInfo& info : kSettings) {
        if (!info.inSettingsFile)
            continue;
        const auto it = settings.constFind(settingKeyName(info.setting));
        if (it == settings.constEnd() || !acceptsImported(info.setting, *it))
            continue;
        switch (info.type) {
        case SettingType::text:
            // acceptsImported has already checked the JSON type, so these conversions never fall
            // back to a default.
            assign(info.setting, it->toString());
            break;
        case SettingType::boolean:
            assign(info.setting, it->toBool());
            break;
        case SettingType::number:
            assign(info.setting, it->toDouble());
            break;
        }
    }
}

#include "moc_SettingsStore.cpp"
