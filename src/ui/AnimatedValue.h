#pragma once

#include "ui/Motion.h"

#include <QObject>
#include <QVariantAnimation>

// One number moving to its target along a spring or an ease curve, on Qt's animation timer.
// Retargeting a spring keeps the current velocity, so interrupted motions stay smooth.
class AnimatedValue final : public QObject {
    Q_OBJECT
public:
    explicit AnimatedValue(double initial = 0, QObject* parent = nullptr);

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const;

    void animateTo(double target, const Motion& motion);
    // Jumps without motion.
    void setValue(double value);
    // Jumps to the target and stops.
    void finish();

    // Off: every animateTo jumps at once (tests, and desktops that ask for less motion).
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

signals:
    void valueChanged(double value);
    void finished();

private:
    void step(double progress);
    double positionAt(double seconds) const;
    void assign(double value);

    QVariantAnimation m_driver;
    double m_value;
    double m_target;
    double m_from = 0;
    double m_startVelocity = 0;
    double m_durationSeconds = 0;
    Motion m_motion;
};
