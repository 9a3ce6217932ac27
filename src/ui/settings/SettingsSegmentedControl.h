#pragma once

#include "ui/settings/SettingsChoiceGroup.h"

// Equal segments on one rounded track; the current one filled with the brand gradient.
class SettingsSegmentedControl final : public SettingsChoiceGroup {
    Q_OBJECT
public:
    explicit SettingsSegmentedControl(QList<SettingsOption> options, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
