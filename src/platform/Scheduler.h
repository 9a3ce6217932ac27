#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

// One-shot deferred work on the main loop, and the clock. Tests hand in a manual one.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs `work` once after `delay`, unless `context` is destroyed first.
    virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) = 0;
    // In UTC: a local time costs a time-zone lookup on every read and comparison, and the drawing
    // reads the clock per pointer event. Use toLocalTime() to show or format it.
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, for animation and fade timing.
    virtual qint64 monotonicMs() const = 0;
};

class MainLoopScheduler final : public Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
};
