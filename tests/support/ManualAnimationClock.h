#pragma once

#include "platform/ManualScheduler.h"

#include <QAbstractAnimation>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>

// Qt's animation timer and the scheduler on one clock that moves only when told, in frames.
class ManualAnimationClock {
public:
    static constexpr std::chrono::milliseconds kFrame{8};

    ManualAnimationClock()
        : ManualAnimationClock(m_ownScheduler)
    {
    }
    // On a scheduler the fixture already drives.
    explicit ManualAnimationClock(ManualScheduler& on)
        : scheduler(on)
    {
        m_driver.install();
        // Qt's timer reads the wall clock whenever no animation runs; one that never ends keeps
        // every tick on this clock.
        m_keepAlive.start();
        settle();
    }
    ~ManualAnimationClock()
    {
        m_keepAlive.stop();
        m_driver.uninstall();
    }
    ManualAnimationClock(const ManualAnimationClock&) = delete;
    ManualAnimationClock& operator=(const ManualAnimationClock&) = delete;

    void advance(std::chrono::milliseconds by)
    {
        settle();
        while (by.count() > 0) {
            const auto step = std::min(by, kFrame);
            scheduler.advance(step);
            settle();
            m_driver.step(step.count());
            settle();
            by -= step;
        }
    }
    qint64 elapsedMs() const { return scheduler.monotonicMs(); }

private:
    ManualScheduler m_ownScheduler;

public:
    ManualScheduler& scheduler;

private:
    // Animations started in a frame join Qt's timer on the next turn of the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    class Driver final : public QAnimationDriver {
    public:
        // Qt counts a driver's time from its start.
        qint64 elapsed() const override { return m_elapsed; }
        void step(qint64 ms)
        {
            m_elapsed += ms;
            advanceAnimation();
        }

    protected:
        void start() override
        {
            m_elapsed = 0;
            QAnimationDriver::start();
        }

    private:
        qint64 m_elapsed = 0;
    };
    class Forever final : public QAbstractAnimation {
    public:
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override { }
    };
    Driver m_driver;
    Forever m_keepAlive;
};
