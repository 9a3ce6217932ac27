#pragma once

#include "platform/DesktopSession.h"
#include "ui/settings/SettingsPage.h"

class BrandButton;

// Main hotkey, start-up, auto-save and what this desktop session asks of Markora.
class GeneralContent final : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralContent(
        SettingsStore& settings, QWidget* parent = nullptr, const DesktopSession& session = DesktopSession::current());

    static const QList<SettingsOption>& startupOptions();
    // What the session needs, in one sentence.
    static QString permissionText(const DesktopSession& session);
    // Opens the desktop's settings; absent where the desktop has no settings program.
    BrandButton* openSettingsButton() const { return m_openSettings; }

private:
    BrandButton* m_openSettings = nullptr;
};
