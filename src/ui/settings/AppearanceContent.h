#pragma once

#include "ui/settings/SettingsPage.h"

class PenPreview;
class SettingsColorWell;

// The toolbar theme and the default pen colour and thickness, with a preview.
class AppearanceContent final : public SettingsPage {
    Q_OBJECT
public:
    explicit AppearanceContent(SettingsStore& settings, QWidget* parent = nullptr);

    static const QList<SettingsOption>& themeOptions();
};
