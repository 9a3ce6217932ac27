#pragma once

#include "ui/settings/SettingsPage.h"

// Main hotkey, start-up, auto-save and the screen-recording permission.
class GeneralContent final : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralContent(SettingsStore& settings, QWidget* parent = nullptr);

    static const QList<SettingsOption>& startupOptions();
    // X11 lets any program draw over the others: there is no permission page to open.
    static void openScreenRecordingSettings();
};
