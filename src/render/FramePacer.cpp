#include "render/FramePacer.h"

#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

std::chrono::milliseconds intervalOf(double hz)
{
    return std::chrono::milliseconds(std::max<qint64>(1, qint64(std::ceil(1000.0 / hz))));
}

} // namespace

FramePacer::FramePacer(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_frameInterval(intervalOf(kFallbackRefreshRate))
{
}

void FramePacer::setRefreshRate(double hz)
{
    m_refreshRate = std::isfinite(hz) && hz > 0 ? hz : kFallbackRefreshRate;
    m_frameInterval = intervalOf(m_refreshRate);
}

std::chrono::milliseconds FramePacer::animationInterval() const
{
    return std::max(m_frameInterval, intervalOf(kMaxAnimationRate));
}

void FramePacer::requestPaint(const QRegion& region)
{
    if (region.isEmpty())
        return;
    m_pending += region;
    if (m_inTick)
        return; // the tick paints when its handlers are done
    const qint64 now = m_scheduler.monotonicMs();
    const qint64 due = m_painted ? m_lastPaintMs + m_frameInterval.count() : now;
    if (due <= now)
        flush(now); // quiet for a frame or more: no reason to wait
    else
        arm(due);
}

void FramePacer::requestFrame()
{
    m_frameWanted = true;
    if (m_inTick)
        return; // re-armed when the tick ends
    const qint64 now = m_scheduler.monotonicMs();
    arm(m_ticked ? std::max(now, m_lastTickMs + animationInterval().count()) : now);
}

void FramePacer::arm(qint64 dueMs)
{
    if (m_timerArmed && m_timerDueMs <= dueMs)
        return;
    m_timerArmed = true;
    m_timerDueMs = dueMs;
    // A later timer still pending is left to lapse: only the latest one counts.
    const quint64 generation = ++m_timerGeneration;
    const qint64 delay = std::max<qint64>(0, dueMs - m_scheduler.monotonicMs());
    m_scheduler.after(std::chrono::milliseconds(delay), this, [this, generation] {
        if (generation == m_timerGeneration)
            onTimer();
    });
}

void FramePacer::onTimer()
{
    m_timerArmed = false;
    const qint64 now = m_scheduler.monotonicMs();
    if (m_frameWanted && (!m_ticked || now - m_lastTickMs >= animationInterval().count())) {
        m_frameWanted = false;
        m_ticked = true;
        m_lastTickMs = now;
        m_inTick = true;
        emit frameTicked();
        m_inTick = false;
    }
    if (!m_pending.isEmpty()) {
        const qint64 due = m_painted ? m_lastPaintMs + m_frameInterval.count() : now;
        if (due <= now)
            flush(now);
        else
            arm(due); // a paint at once came between: this one waits its frame
    }
    if (m_frameWanted)
        arm(std::max(now, m_lastTickMs + animationInterval().count()));
}

void FramePacer::flush(qint64 nowMs)
{
    m_painted = true;
    m_lastPaintMs = nowMs;
    const QRegion region = std::exchange(m_pending, QRegion());
    emit paintDue(region);
}
