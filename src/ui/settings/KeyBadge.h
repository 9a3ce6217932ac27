#pragma once

#include <QString>
#include <QWidget>

// A shortcut's text on a small key cap, as the shortcuts page lists it.
class KeyBadge final : public QWidget {
    Q_OBJECT
public:
    explicit KeyBadge(const QString& keys, QWidget* parent = nullptr);

    QString keys() const { return m_keys; }
    void setKeys(const QString& keys);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_keys;
};
