/*
 * Builds a settings page as a column of cards and binds each control to one store key. A user
 * action writes the key at once. Every registered refresher reruns whenever any of the store's own
 * properties signals a change. Refreshers also run once when registered, so a new control shows
 * the stored value, and they rerun after writes made by other pages.
 */
#include "ui/settings/SettingsPage.h"

#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsSegmentedControl.h"
#include "ui/settings/SettingsSwitch.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <QVBoxLayout>

SettingsPage::SettingsPage(SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    // Every preference's change signal, each once (the colour shares the pen text's).
    const QMetaObject* store = settings.metaObject();
    // The slot is looked up as a QMetaMethod because this form of connect pairs a notify signal's
    // QMetaMethod with a slot's.
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("refresh()"));
    QSet<int> connected;
    // Starting at propertyOffset takes only the properties the store's class declares, not those
    // of its base classes.
    for (int i = store->propertyOffset(); i < store->propertyCount(); ++i) {
        const QMetaProperty property = store->property(i);
        if (property.hasNotifySignal() && !connected.contains(property.notifySignalIndex())) {
            connected.insert(property.notifySignalIndex());
            connect(&settings, property.notifySignal(), this, slot);
        }
    }
}

SettingsCard* SettingsPage::addCard(const QString& title)
{
    auto* card = new SettingsCard(title, this);
    m_column->addWidget(card);
    return card;
}

void SettingsPage::onRefresh(std::function<void()> refresher)
{
    refresher();
    m_refreshers.append(std::move(refresher));
}

void SettingsPage::refresh()
{
    for (const std::function<void()>& refresher : std::as_const(m_refreshers))
        refresher();
}

SettingsSwitch* SettingsPage::boundSwitch(const QString& label, SettingKey key)
{
    auto* control = new SettingsSwitch(label);
    // The click writes the store. The store's change signal then reruns the refresher below, which
    // finds the switch already matching.
    connect(control, &QAbstractButton::clicked, this, [this, key](bool on) { m_settings.assign(key, on); });
    onRefresh([this, control, key] {
        // Only a change: setting the same value again would stop the knob's slide.
        if (const bool on = std::get<bool>(m_settings.value(key)); on != control->isChecked())
            control->setChecked(on);
    });
    return control;
}

SettingsRadioList* SettingsPage::boundRadioList(const QList<SettingsOption>& options, SettingKey key)
{
    return bindChoices(new SettingsRadioList(options), key);
}

SettingsSegmentedControl* SettingsPage::boundSegments(const QList<SettingsOption>& options, SettingKey key)
{
    return bindChoices(new SettingsSegmentedControl(options), key);
}

template <typename Choices> Choices* SettingsPage::bindChoices(Choices* control, SettingKey key)
{
    connect(control, &SettingsChoiceGroup::chosen, this,
        [this, key](const QString& value) { m_settings.assign(key, value); });
    // After a click, the refresh re-marks the chosen button, so the mark follows what the store
    // holds rather than the click itself.
    onRefresh([this, control, key] { control->setCurrentValue(std::get<QString>(m_settings.value(key))); });
    return control;
}

SettingsSliderRow* SettingsPage::boundSlider(const QString& label, const SliderSteps& steps, SettingKey key)
{
    auto* control = new SettingsSliderRow(label, steps);
    connect(
        control, &SettingsSliderRow::numberMoved, this, [this, key](double value) { m_settings.assign(key, value); });
    // SettingsSliderRow::setNumber blocks the slider's signals, so a refresh never writes the
    // store back.
    onRefresh([this, control, key] { control->setNumber(std::get<double>(m_settings.value(key))); });
    return control;
}
