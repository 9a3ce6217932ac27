#pragma once

#include <QObject>

#include <functional>

class Scheduler;

// One animated number, driven by the scheduler's clock. Frames are scheduled only while it
// moves, so a view at rest schedules nothing.
class Tween final {
public:
    enum class Curve { linear, easeInOut, easeOut, spring };

    static constexpr int kFrameIntervalMs = 16;

    // `onFrame` runs on every frame while moving and once when it arrives.
    Tween(Scheduler& scheduler, QObject* context, std::function<void()> onFrame, double start = 0.0);

    // From the present value to `target`; a duration of 0 jumps there.
    void animateTo(double target, int durationMs, Curve curve);
    void jumpTo(double value);
    double value() const;
    double target() const { return m_to; }
    bool isMoving() const;

    // Progress 0..1 along a curve at fraction `t` of the way (the spring may overshoot 1).
    static double progress(Curve curve, double t);
    // A spring of response 0.3 s and damping 0.65, settled by this many milliseconds.
    static constexpr int kSpringDurationMs = 600;

private:
    void scheduleFrame();

    Scheduler& m_scheduler;
    QObject* m_context;
    std::function<void()> m_onFrame;
    double m_from;
    double m_to;
    qint64 m_startMs = 0;
    int m_durationMs = 0;
    Curve m_curve = Curve::linear;
    bool m_frameScheduled = false;
};
