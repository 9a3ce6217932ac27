#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

// One choice of a radio list or a segmented control: the label shown and the value stored.
struct SettingsOption {
    QString label;
    QString value;
};

// A button that shows whether its choice is the current one.
class SettingsChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

private:
    bool m_marked = false;
};

// A set of choices of which the one equal to the current value is marked; a value that matches
// no choice marks none. Every click reports its choice's value, also when it is already marked.
class SettingsChoiceGroup : public QWidget {
    Q_OBJECT
public:
    void setCurrentValue(const QString& value);
    QString currentValue() const { return m_value; }
    // The marked choice, -1 for none.
    int markedIndex() const;
    QAbstractButton* choiceButton(int index) const;

signals:
    void chosen(const QString& value);

protected:
    SettingsChoiceGroup(QList<SettingsOption> options, QWidget* parent);
    const QList<SettingsOption>& options() const { return m_options; }
    // Subclasses add one button per option, in order.
    void addChoice(SettingsChoiceButton* button);

private:
    QList<SettingsOption> m_options;
    QList<SettingsChoiceButton*> m_buttons;
    QString m_value;
};
