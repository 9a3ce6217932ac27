/*
 * Animates one number by running a linear 0-to-1 QVariantAnimation as a clock and computing the
 * position from the spring or ease in m_motion. animateTo measures a running motion's velocity
 * before stopping it, so a spring restarts from that speed; step maps each progress tick to
 * seconds, and the finished handler lands on the target. assign emits valueChanged only on an
 * actual change.
 */
#include "ui/AnimatedValue.h"

#include <cmath>

namespace {

bool g_animationsEnabled = true;

} // namespace

AnimatedValue::AnimatedValue(double initial, QObject* parent)
    : QObject(parent)
    , m_value(initial)
    , m_target(initial)
{
    // The driver only measures progress 0..1; the curve is ours.
    m_driver.setStartValue(0.0);
    m_driver.setEndValue(1.0);
    m_driver.setEasingCurve(QEasingCurve::Linear);
    connect(&m_driver, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { step(v.toDouble()); });
    connect(&m_driver, &QVariantAnimation::finished, this, [this] {
        assign(m_target);
        emit finished();
    });
}

bool AnimatedValue::isRunning() const
{
    return m_driver.state() == QAbstractAnimation::Running;
}

void AnimatedValue::animateTo(double target, const Motion& motion)
{
    if (!std::isfinite(target))
        return;
    double velocity = 0;
    if (isRunning()) {
        // Velocity by a central difference over 2 ms around the current time, one-sided at the
        // start where the earlier sample is clipped to zero.
        const double now = m_driver.currentTime() / 1000.0;
        const double h = 0.002;
        velocity = (positionAt(now + h) - positionAt(std::max(0.0, now - h))) / (now + h - std::max(0.0, now - h));
    }
    m_driver.stop();
    m_target = target;
    // With animations off, or already resting at the target, the value jumps and finished fires at
    // once.
    if (!g_animationsEnabled || (target == m_value && velocity == 0)) {
        assign(target);
        emit finished();
        return;
    }
    m_from = m_value;
    m_startVelocity = std::isfinite(velocity) ? velocity : 0;
    m_motion = motion;
    if (const Spring* spring = std::get_if<Spring>(&m_motion))
        m_durationSeconds = springSettleSeconds(*spring, m_from - m_target, m_startVelocity);
    else
        m_durationSeconds = std::get<Ease>(m_motion).durationMs / 1000.0;
    if (m_durationSeconds <= 0) {
        assign(target);
        emit finished();
        return;
    }
    // Rounded to whole milliseconds with a 1 ms floor: 0.0004 s still runs for 1 ms.
    m_driver.setDuration(std::max(1, int(std::lround(m_durationSeconds * 1000))));
    m_driver.start();
}

void AnimatedValue::setValue(double value)
{
    m_driver.stop();
    if (!std::isfinite(value))
        return;
    m_target = value;
    assign(value);
}

void AnimatedValue::finish()
{
    const bool wasRunning = isRunning();
    m_driver.stop();
    assign(m_target);
    if (wasRunning)
        emit finished();
}

void AnimatedValue::setAnimationsEnabled(bool enabled)
{
    g_animationsEnabled = enabled;
}

bool AnimatedValue::animationsEnabled()
{
    return g_animationsEnabled;
}

void AnimatedValue::step(double progress)
{
    if (isRunning())
        assign(positionAt(progress * m_durationSeconds));
}

double AnimatedValue::positionAt(double seconds) const
{
    if (const Spring* spring = std::get_if<Spring>(&m_motion))
        return m_target + springOffset(*spring, m_from - m_target, m_startVelocity, seconds);
    const Ease& ease = std::get<Ease>(m_motion);
    // Progress is clamped to 0..1, so the velocity sample past the end of an ease stays at the
    // target.
    const double progress = m_durationSeconds > 0 ? std::clamp(seconds / m_durationSeconds, 0.0, 1.0) : 1.0;
    return lerp(m_from, m_target, QEasingCurve(ease.curve).valueForProgress(progress));
}

void AnimatedValue::assign(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}
