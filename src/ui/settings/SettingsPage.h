#pragma once

#include "state/SettingsStore.h"
#include "ui/settings/SettingsRadioList.h"
#include "ui/settings/SettingsSlider.h"
#include "ui/settings/SettingsSwitch.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class SettingsCard;
class SettingsSegmentedControl;

// A page of the settings window: a column of cards whose controls write the store at once and
// show what it holds after every change, whichever page made it.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsStore& settings, QWidget* parent = nullptr);

    SettingsStore& settings() const { return m_settings; }

protected:
    SettingsCard* addCard(const QString& title);
    SettingsSwitch* boundSwitch(const QString& label, SettingKey key);
    SettingsRadioList* boundRadioList(const QList<SettingsOption>& options, SettingKey key);
    SettingsSegmentedControl* boundSegments(const QList<SettingsOption>& options, SettingKey key);
    SettingsSliderRow* boundSlider(const QString& label, const SliderSteps& steps, SettingKey key);
    // Runs now and after every change of the store.
    void onRefresh(std::function<void()> refresher);

private:
    template <typename Choices> Choices* bindChoices(Choices* control, SettingKey key);

private slots:
    void refresh();

private:
    SettingsStore& m_settings;
    QVBoxLayout* m_column;
    QList<std::function<void()>> m_refreshers;
};
