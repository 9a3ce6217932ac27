#pragma once

#include <QString>
#include <QWidget>

// A label on the left and a control on the right of one line of a card.
class SettingsRow final : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& label, QWidget* trailing, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QWidget* trailing() const { return m_trailing; }

private:
    QString m_label;
    QWidget* m_trailing;
};
