#pragma once

#include "ui/settings/SettingsChoiceGroup.h"

// A column of choices, the current one marked with a filled ring; a whole row takes the click.
class SettingsRadioList final : public SettingsChoiceGroup {
    Q_OBJECT
public:
    explicit SettingsRadioList(QList<SettingsOption> options, QWidget* parent = nullptr);
};
