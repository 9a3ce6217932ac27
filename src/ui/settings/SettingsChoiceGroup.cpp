/*
 * Ties a list of options to buttons added in the same order. Each button's click reports its
 * option's value. Setting a current value marks every button whose option equals that value.
 */
#include "ui/settings/SettingsChoiceGroup.h"

void SettingsChoiceButton::setMarked(bool marked)
{
    // Repaints only when the mark actually changes.
    if (marked != m_marked) {
        m_marked = marked;
        update();
    }
}

SettingsChoiceGroup::SettingsChoiceGroup(QList<SettingsOption> options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
}

void SettingsChoiceGroup::addChoice(SettingsChoiceButton* button)
{
    // The new button's index is the count already added, so the third addChoice takes the third
    // option's value.
    const QString value = m_options.value(m_buttons.size()).value;
    connect(button, &QAbstractButton::clicked, this, [this, value] { emit chosen(value); });
    m_buttons.append(button);
}

void SettingsChoiceGroup::setCurrentValue(const QString& value)
{
    m_value = value;
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setMarked(m_options[i].value == value);
}

int SettingsChoiceGroup::markedIndex() const
{
    // If two options share a value, both are marked and the first one is returned here.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isMarked())
            return int(i);
    return -1;
}

QAbstractButton* SettingsChoiceGroup::choiceButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}
