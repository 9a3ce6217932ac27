#pragma once

#include "ui/AnimatedValue.h"

#include <QAbstractButton>

// A labelled on/off switch: the label on the left, the switch at the right edge, coral when on.
class SettingsSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSwitch(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The switch's own rectangle, at the right edge.
    QRectF trackRect() const;
    // 0 off to 1 on, as drawn now.
    double knobPosition() const { return m_knob.value(); }

    static constexpr double kTrackWidth = 32;
    static constexpr double kTrackHeight = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    AnimatedValue m_knob;
};
