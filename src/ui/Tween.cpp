/*
 * Animates one number by keeping its start, target, start time and duration, and computing the
 * value on demand from the scheduler's monotonic clock. animateTo and jumpTo call onFrame at once.
 * While the value moves, scheduleFrame keeps a single pending timer of kFrameIntervalMs; each
 * firing calls onFrame and schedules again until isMoving turns false.
 */
#include "ui/Tween.h"

#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Tween::Tween(Scheduler& scheduler, QObject* context, std::function<void()> onFrame, double start)
    : m_scheduler(scheduler)
    , m_context(context)
    , m_onFrame(std::move(onFrame))
    , m_from(start)
    , m_to(start)
{
}

double Tween::progress(Curve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::linear:
        return t;
    case Curve::easeInOut:
        // A quadratic ease in and out: t = 0.25 gives 0.125, and t = 0.75 gives 1 − 0.25 / 2 =
        // 0.875.
        return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Curve::easeOut:
        return 1 - (1 - t) * (1 - t);
    case Curve::spring: {
        // The end is set to exactly 1, because the damped oscillation below only approaches 1.
        if (t >= 1)
            return 1;
        constexpr double response = 0.3, damping = 0.65;
        const double omega = 2 * std::numbers::pi / response;
        const double omegaD = omega * std::sqrt(1 - damping * damping);
        // Turns the fraction into seconds of a 600 ms spring, so t = 0.5 gives s = 0.3.
        const double s = t * kSpringDurationMs / 1000.0;
        return 1
            - std::exp(-damping * omega * s) * (std::cos(omegaD * s) + damping * omega / omegaD * std::sin(omegaD * s));
    }
    }
    return t;
}

void Tween::animateTo(double target, int durationMs, Curve curve)
{
    // Starting from the present value lets a retarget in mid-flight continue without a jump.
    m_from = value();
    m_to = target;
    m_startMs = m_scheduler.monotonicMs();
    m_durationMs = std::max(durationMs, 0);
    m_curve = curve;
    if (m_onFrame)
        m_onFrame();
    scheduleFrame();
}

void Tween::jumpTo(double v)
{
    m_from = m_to = v;
    m_durationMs = 0;
    if (m_onFrame)
        m_onFrame();
}

double Tween::value() const
{
    if (!isMoving())
        return m_to;
    // isMoving has just confirmed a positive duration, so this division is by a non-zero number.
    const double t = double(m_scheduler.monotonicMs() - m_startMs) / m_durationMs;
    return m_from + (m_to - m_from) * progress(m_curve, t);
}

bool Tween::isMoving() const
{
    return m_durationMs > 0 && m_scheduler.monotonicMs() - m_startMs < m_durationMs;
}

void Tween::scheduleFrame()
{
    // The flag keeps a call to animateTo in mid-flight from starting a second chain of timers.
    if (m_frameScheduled || !isMoving())
        return;
    m_frameScheduled = true;
    m_scheduler.after(std::chrono::milliseconds(kFrameIntervalMs), m_context, [this] {
        m_frameScheduled = false;
        if (m_onFrame)
            m_onFrame();
        scheduleFrame();
    });
}
