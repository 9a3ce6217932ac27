/*
 * Wraps an endless QAbstractAnimation so Qt's animation timer drives a seconds clock; each frame's
 * millisecond time is converted and emitted as ticked, and the controls forward to the driver
 * according to its state.
 */
#include "ui/AnimationClock.h"

#include <QAbstractAnimation>

// An animation without an end: Qt's timer hands it the time on every frame.
class AnimationClock::Driver final : public QAbstractAnimation {
public:
    explicit Driver(AnimationClock& clock)
        : m_clock(clock)
    {
    }
    // A duration of -1 keeps the animation running until stopped.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override { emit m_clock.ticked(currentTime / 1000.0); }

private:
    AnimationClock& m_clock;
};

AnimationClock::AnimationClock(QObject* parent)
    : QObject(parent)
    , m_driver(std::make_unique<Driver>(*this))
{
}

AnimationClock::~AnimationClock()
{
    // Stopped first, so no tick reaches the clock while it is being destroyed.
    m_driver->stop();
}

void AnimationClock::start()
{
    m_driver->stop();
    m_driver->start();
}

void AnimationClock::pause()
{
    if (m_driver->state() == QAbstractAnimation::Running)
        m_driver->pause();
}

void AnimationClock::resume()
{
    if (m_driver->state() == QAbstractAnimation::Paused)
        m_driver->resume();
}

void AnimationClock::stop()
{
    m_driver->stop();
}

bool AnimationClock::isRunning() const
{
    return m_driver->state() == QAbstractAnimation::Running;
}

bool AnimationClock::isStarted() const
{
    return m_driver->state() != QAbstractAnimation::Stopped;
}

double AnimationClock::seconds() const
{
    return m_driver->currentTime() / 1000.0;
}
