/*
 * Builds the export settings page. It holds a radio list of formats, a quality slider with a note,
 * and three option switches, each bound to its SettingKey through SettingsPage helpers.
 */
#include "ui/settings/ExportContent.h"

#include "ui/BrandStyle.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>

const QList<SettingsOption>& ExportContent::formatOptions()
{
    // A function-local static, built on the first call; the reference it returns stays valid for
    // the program's life. The second string of each pair is the value stored for the setting.
    static const QList<SettingsOption> options{
        {QStringLiteral("PNG Image"), QStringLiteral("png")},
        {QStringLiteral("PDF Document"), QStringLiteral("pdf")},
        {QStringLiteral("JPEG Image"), QStringLiteral("jpeg")},
    };
    return options;
}

ExportContent::ExportContent(SettingsStore& settings, QWidget* parent)
    : SettingsPage(settings, parent)
{
    addCard(QStringLiteral("Default Format"))->addContent(boundRadioList(formatOptions(), SettingKey::exportFormat));

    SettingsCard* quality = addCard(QStringLiteral("Quality"));
    // Quality is fractional, from 0.1 to 1.0 in steps of 0.1.
    quality->addContent(boundSlider(QStringLiteral("Export Quality"),
        SliderSteps{0.1, 1.0, 0.1, 100, QStringLiteral("%"), 38}, SettingKey::exportQuality));
    quality->addContent(SettingsStyle::label(QStringLiteral("Higher quality = larger file size"),
        BrandStyle::font(11, QFont::Normal), SettingsStyle::white(0.35)));

    SettingsCard* options = addCard(QStringLiteral("Options"));
    options->addContent(
        boundSwitch(QStringLiteral("Include Timestamp in Filename"), SettingKey::includeTimestampInFilename));
    options->addContent(boundSwitch(QStringLiteral("Open Exported File Automatically"), SettingKey::autoOpenExport));
    options->addContent(
        boundSwitch(QStringLiteral("Show Export Success Notification"), SettingKey::showExportNotification));
}
