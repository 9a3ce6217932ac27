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
    if (m_inTick || (m_timerArmed && !m_frameWanted))
        return; // the tick, or the frame already armed, paints it
    paintOrWait(m_scheduler.monotonicMs());
}

qint64 FramePacer::frameOf(qint64 ms) const
{
    // The nudge keeps a boundary that lands on a whole millisecond inside its own frame.
    return qint64(std::floor(double(ms - m_frameOrigin) * m_refreshRate / 1000.0 + 1e-9));
}

void FramePacer::paintOrWait(qint64 nowMs)
{
    const qint64 frame = frameOf(nowMs);
    if (!m_painted || frame > frameOf(m_lastPaintMs) + 1) {
        // A whole frame went by without a paint: the frames count from this one.
        m_frameOrigin = nowMs;
        flush(nowMs);
        return;
    }
    if (frame > frameOf(m_lastPaintMs)) {
        flush(nowMs); // this frame has had no paint yet: no reason to wait
        return;
    }
    const double boundary = double(m_frameOrigin) + double(frame + 1) * framePeriodMs();
    arm(std::max(nowMs + 1, qint64(std::ceil(boundary - 1e-9))));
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
        m_onTimer = true;
        paintOrWait(now); // a paint at once may have come between: this one waits its frame
        m_onTimer = false;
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
