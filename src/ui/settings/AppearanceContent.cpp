/*
 * Builds the appearance page as three cards through SettingsPage's helpers: a segmented control
 * bound to the toolbar theme, a colour well and thickness slider for the default pen, and a
 * centred pen preview. The well and the preview are kept current by onRefresh callbacks that read
 * the store, while the well writes each picked colour back to it.
 */
#include "ui/settings/AppearanceContent.h"

#include "ui/settings/PenPreview.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsColorWell.h"
#include "ui/settings/SettingsRow.h"
#include "ui/settings/SettingsSegmentedControl.h"

#include <QHBoxLayout>

const QList<SettingsOption>& AppearanceContent::themeOptions()
{
    // Built once on first use; each option pairs the label shown with the value stored for the
    // theme setting.
    static const QList<SettingsOption> options{
        {QStringLiteral("System"), QStringLiteral("system")},
        {QStringLiteral("Light"), QStringLiteral("light")},
        {QStringLiteral("Dark"), QStringLiteral("dark")},
    };
    return options;
}

AppearanceContent::AppearanceContent(SettingsStore& settings, QWidget* parent)
    : SettingsPage(settings, parent)
{
    addCard(QStringLiteral("Toolbar Theme"))->addContent(boundSegments(themeOptions(), SettingKey::toolbarTheme));

    SettingsCard* drawing = addCard(QStringLiteral("Default Drawing"));
    auto* well = new SettingsColorWell;
    connect(well, &SettingsColorWell::colorPicked, this,
        [this](const QColor& color) { this->settings().setPenColor(color); });
    onRefresh([this, well] { well->setColor(this->settings().penColor()); });
    drawing->addContent(new SettingsRow(QStringLiteral("Pen Color"), well));
    drawing->addContent(boundSlider(QStringLiteral("Stroke Thickness"),
        SliderSteps{1, 30, 1, 1, QStringLiteral("px"), 34}, SettingKey::defaultThickness));

    // Stretches on both sides keep the preview centred in its card.
    auto* centred = new QWidget;
    auto* layout = new QHBoxLayout(centred);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* preview = new PenPreview;
    layout->addStretch(1);
    layout->addWidget(preview);
    layout->addStretch(1);
    // The preview takes both colour and thickness on each refresh, so a change to either redraws
    // it.
    onRefresh([this, preview] { preview->setPen(this->settings().penColor(), this->settings().defaultThickness()); });
    addCard(QStringLiteral("Preview"))->addContent(centred);
}
