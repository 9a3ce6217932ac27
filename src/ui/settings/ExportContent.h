#pragma once

#include "ui/settings/SettingsPage.h"

// The default export format, its quality and the export options.
class ExportContent final : public SettingsPage {
    Q_OBJECT
public:
    explicit ExportContent(SettingsStore& settings, QWidget* parent = nullptr);

    static const QList<SettingsOption>& formatOptions();
};
