#pragma once

#include "ui/settings/SettingsPage.h"

// Drawing assistance and the grid size.
class DrawingContent final : public SettingsPage {
    Q_OBJECT
public:
    explicit DrawingContent(SettingsStore& settings, QWidget* parent = nullptr);
};
