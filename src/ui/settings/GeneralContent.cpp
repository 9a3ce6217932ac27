#include "ui/settings/GeneralContent.h"

#include "ui/BrandStyle.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/HotkeyRecorderSlot.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsRow.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsSwitch.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

const QList<SettingsOption>& GeneralContent::startupOptions()
{
    static const QList<SettingsOption> options{
        {QStringLiteral("Show in Menu Bar"), QStringLiteral("menubar")},
        {QStringLiteral("Start Hidden"), QStringLiteral("hidden")},
    };
    return options;
}

void GeneralContent::openScreenRecordingSettings()
{
    std::printf("ℹ️ X11 needs no screen-recording permission: Markora can already draw over other apps\n");
    std::fflush(stdout);
}

GeneralContent::GeneralContent(SettingsStore& settings, QWidget* parent)
    : SettingsPage(settings, parent)
{
    SettingsCard* hotkey = addCard(QStringLiteral("Global Hotkey"));
    hotkey->addContent(new SettingsRow(QStringLiteral("Toggle Overlay"), makeHotkeyRecorder(settings)));
    hotkey->addContent(boundSwitch(QStringLiteral("Show Toolbar on Startup"), SettingKey::showToolbarOnStartup));

    SettingsCard* startup = addCard(QStringLiteral("Startup"));
    startup->addContent(boundRadioList(startupOptions(), SettingKey::startupBehavior));
    startup->addContent(boundSwitch(QStringLiteral("Auto-save Annotations"), SettingKey::autoSaveAnnotations));

    SettingsCard* permissions = addCard(QStringLiteral("Permissions"));
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* note
        = SettingsStyle::label(QStringLiteral("Markora needs Screen Recording permission to draw over other apps."),
            BrandStyle::font(12, QFont::Normal), SettingsStyle::white(0.5));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* open = new BrandButton(QStringLiteral("Open System Settings"), false, false);
    open->setObjectName(QStringLiteral("openSystemSettings"));
    connect(open, &QAbstractButton::clicked, this, [] { openScreenRecordingSettings(); });
    layout->addWidget(open, 0, Qt::AlignLeft);
    permissions->addContent(stack);
}
