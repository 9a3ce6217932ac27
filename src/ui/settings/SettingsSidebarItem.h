#pragma once

#include "ui/settings/SettingsTab.h"

#include <QAbstractButton>

// One tab of the sidebar: an icon tile and the title; the selected one lit with the gradient.
class SettingsSidebarItem final : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSidebarItem(SettingsTab tab, QWidget* parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {148, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsTab m_tab;
    bool m_selected = false;
};
