#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QColorDialog>
#include <QPointer>

// A small colour well: shows a colour and opens the desktop's colour picker, which offers
// opacity; every colour picked there is reported.
class SettingsColorWell final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsColorWell(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // The picker, while it is open.
    QColorDialog* picker() const { return m_picker; }

    QSize sizeHint() const override { return {36, 26}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void colorPicked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPicker();

    QColor m_color = Qt::red;
    QPointer<QColorDialog> m_picker;
};
