#pragma once

#include <QAbstractSlider>
#include <QString>
#include <QWidget>

class QLabel;

// The range, step and value text of one slider row.
struct SliderSteps {
    double minimum;
    double maximum;
    double step;
    // The value text shows the value times this, cut to a whole number.
    double factor;
    QString suffix;
    int textWidth;
};

// A thin coral slider that moves in whole steps of a number range; it reports every step while
// dragged. A value outside the range shows at the nearer end.
class SettingsSlider final : public QAbstractSlider {
    Q_OBJECT
public:
    explicit SettingsSlider(const SliderSteps& steps, QWidget* parent = nullptr);

    static constexpr int kWidth = 130;

    void setNumber(double value);
    double number() const { return numberAt(value()); }
    // The number of a step, rounded so that steps of 0.1 give 0.9 and not 0.9000000000000001.
    double numberAt(int step) const;
    int stepFor(double number) const;
    // Where the knob's centre sits for a step, in the slider's coordinates.
    double knobCentreX(int step) const;

    QSize sizeHint() const override { return {kWidth, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void numberMoved(double number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int stepAtX(double x) const;

    SliderSteps m_steps;
    double m_number = 0;
};

// A labelled slider with its value text at the right ("3px", "90%").
class SettingsSliderRow final : public QWidget {
    Q_OBJECT
public:
    SettingsSliderRow(const QString& label, const SliderSteps& steps, QWidget* parent = nullptr);

    SettingsSlider* slider() const { return m_slider; }
    QLabel* valueLabel() const { return m_value; }
    void setNumber(double value);

    // `value` times `factor`, cut toward zero to a whole number, then `suffix`. Values that no
    // 64-bit whole number holds (only an imported file brings them) show as plain numbers.
    static QString valueText(double value, double factor, const QString& suffix);

signals:
    void numberMoved(double number);

private:
    SliderSteps m_steps;
    SettingsSlider* m_slider;
    QLabel* m_value;
};
