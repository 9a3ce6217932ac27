#pragma once

#include "platform/DesktopSession.h"
#include "ui/settings/SettingsPage.h"

class BrandButton;
struct PlatformServices;

// Main hotkey, start-up, auto-save and what this desktop session asks of Markora.
class GeneralContent final : public SettingsPage {
    Q_OBJECT
public:
    // In the session the platform's hotkeys run in.
    GeneralContent(SettingsStore& settings, PlatformServices& platform, QWidget* parent = nullptr);
    GeneralContent(SettingsStore& settings, PlatformServices& platform, QWidget* parent, const DesktopSession& session);

    static const QList<SettingsOption>& startupOptions();
    // What the session needs, in one sentence.
    static QString permissionText(const DesktopSession& session);
    // Opens the desktop's settings; absent where the desktop has no settings program.
    BrandButton* openSettingsButton() const { return m_openSettings; }

private:
    BrandButton* m_openSettings = nullptr;
};
