// Whatever the file, an imported value lies in what the settings pages offer: a number in its
// slider's range, a text among its choices, a hotkey that parses, a six-digit colour. A value
// that does not is left as it was.
#include "FuzzCheck.h"
#include "platform/InMemoryPreferences.h"
#include "state/KeyText.h"
#include "state/SettingsStore.h"
#include "ui/settings/AdvancedContent.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

bool allowed(const SettingInfo& info, const PreferenceValue& value)
{
    if (const double* n = std::get_if<double>(&value))
        return *n >= info.minimum && *n <= info.maximum;
    const QString* text = std::get_if<QString>(&value);
    if (!text)
        return true;
    if (info.setting == SettingKey::globalHotkey)
        return KeyText::parse(*text).has_value();
    if (info.setting == SettingKey::defaultPenColor)
        return QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(*text).hasMatch();
    if (info.choices[0].empty())
        return true;
    for (std::string_view choice : info.choices)
        if (!choice.empty() && *text == QString::fromUtf8(choice.data(), qsizetype(choice.size())))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly)
            && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    InMemoryPreferences preferences;
    SettingsStore settings(preferences);
    std::array<PreferenceValue, kSettingCount> before;
    for (const SettingInfo& info : kSettings)
        before[std::size_t(info.setting)] = settings.value(info.setting);

    const auto error = AdvancedContent::importSettingsFile(path, settings);
    for (const SettingInfo& info : kSettings) {
        const PreferenceValue now = settings.value(info.setting);
        if (!(now == before[std::size_t(info.setting)])) {
            FUZZ_CHECK(!error.has_value());
            FUZZ_CHECK(info.inSettingsFile);
            FUZZ_CHECK(allowed(info, now));
        }
    }
    return 0;
}
