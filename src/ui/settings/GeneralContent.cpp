/*
 * Builds the general settings page: a hotkey recorder and a toolbar switch, the startup choices,
 * and a permissions card. The permissions text and the optional button depend on a DesktopSession.
 * The three-argument constructor takes the current session from the platform's hotkeys and
 * delegates to the four-argument one, which accepts any session. permissionText tests the
 * session's flags from the most specific case to the least.
 */
#include "ui/settings/GeneralContent.h"

#include "platform/PlatformServices.h"

#include "ui/BrandStyle.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/HotkeyRecorderSlot.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsRow.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsSwitch.h"

#include <QLabel>
#include <QVBoxLayout>

const QList<SettingsOption>& GeneralContent::startupOptions()
{
    // "menubar" is the stored value whatever the label says.
    static const QList<SettingsOption> options{
        {QStringLiteral("Show in Tray"), QStringLiteral("menubar")},
        {QStringLiteral("Start Hidden"), QStringLiteral("hidden")},
    };
    return options;
}

QString GeneralContent::permissionText(const DesktopSession& session)
{
    // Wayland with portal hotkeys comes first, because the plain Wayland test below would catch it
    // too.
    if (session.wayland && session.portalHotkeys)
        return QStringLiteral("In this Wayland session Markora runs through XWayland; its hotkeys go through the "
                              "desktop's shortcuts portal, which may ask you to confirm them.");
    if (session.wayland)
        return QStringLiteral("In this Wayland session Markora runs through XWayland: its hotkey reaches it only "
                              "while an X11 window has the focus.");
    // Every non-Wayland session, whatever its portal flag.
    return QStringLiteral("On X11 Markora needs no permission to draw over other apps or to capture the screen.");
}

GeneralContent::GeneralContent(SettingsStore& settings, PlatformServices& platform, QWidget* parent)
    : GeneralContent(settings, platform, parent, DesktopSession::current(*platform.hotkeys))
{
}

GeneralContent::GeneralContent(
    SettingsStore& settings, PlatformServices& platform, QWidget* parent, const DesktopSession& session)
    : SettingsPage(settings, parent)
{
    SettingsCard* hotkey = addCard(QStringLiteral("Global Hotkey"));
    // The recorder comes from makeHotkeyRecorder, so this page needs only that factory's header.
    hotkey->addContent(new SettingsRow(QStringLiteral("Toggle Overlay"), makeHotkeyRecorder(settings, platform)));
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
        = SettingsStyle::label(permissionText(session), BrandStyle::font(12, QFont::Normal), SettingsStyle::white(0.5));
    // Object names let the label and the button be found with findChild.
    note->setObjectName(QStringLiteral("permissionNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    // Only where it opens something: the desktop's own settings program.
    if (!session.settingsProgram.isEmpty()) {
        // Gradient look: neither outline nor destructive. Adding it to the layout gives it the
        // stack as its parent.
        m_openSettings = new BrandButton(QStringLiteral("Open System Settings"), false, false);
        m_openSettings->setObjectName(QStringLiteral("openSystemSettings"));
        // The session is captured by value, so a click still works after the caller's
        // DesktopSession is gone.
        connect(m_openSettings, &QAbstractButton::clicked, this, [session] { session.openSettings(); });
        layout->addWidget(m_openSettings, 0, Qt::AlignLeft);
    }
    permissions->addContent(stack);
}
