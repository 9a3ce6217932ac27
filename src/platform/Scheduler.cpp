/*
 * Runs deferred work through Qt single-shot timers and reads the wall clock in UTC.
 */
#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

void MainLoopScheduler::after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work)
{
    QTimer::singleShot(delay, context, std::move(work));
}

QDateTime MainLoopScheduler::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 MainLoopScheduler::monotonicMs() const
{
    // Started on first use, so times count from the first call; only differences mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
