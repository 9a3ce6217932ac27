#pragma once

#include <QString>
#include <QWidget>

// A shortcut on a small key cap, as the shortcuts page lists it: holds the stored key text and
// shows its key names ("⌃1" reads "Ctrl+1").
class KeyBadge final : public QWidget {
    Q_OBJECT
public:
    explicit KeyBadge(const QString& keys, QWidget* parent = nullptr);

    QString keys() const { return m_keys; }
    QString shownText() const;
    void setKeys(const QString& keys);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_keys;
};
