/*
 * A simulated clock: work queued with after() waits in a list until advance() moves the elapsed
 * time past its due mark. now() is the start time plus the elapsed time, and monotonicMs is the
 * elapsed time alone.
 */
#include "platform/ManualScheduler.h"

#include <algorithm>

ManualScheduler::ManualScheduler(QDateTime start)
    : m_start(start.toUTC()) // adding to a local time converts time zones on every read
{
}

void ManualScheduler::after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work)
{
    // The order counter breaks ties, so work queued for the same moment runs in the order it was
    // queued.
    m_pending.append({m_elapsedMs + delay.count(), m_nextOrder++, context, context != nullptr, std::move(work)});
}

QDateTime ManualScheduler::now() const
{
    return m_start.addMSecs(m_elapsedMs);
}

void ManualScheduler::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_elapsedMs + by.count();
    for (;;) {
        // Searches again on each pass because work run here may queue more; for example,
        // advance(100) runs a job at 10 that queues after(50), and that job runs at 60 in the same
        // call.
        auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
            return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
        });
        if (next == m_pending.end() || next->dueMs > target)
            break;
        Pending due = std::move(*next);
        m_pending.erase(next);
        // The max keeps the clock from going back when a negative delay made work due in the past.
        m_elapsedMs = std::max(m_elapsedMs, due.dueMs);
        // Work whose context was destroyed is dropped without running; work queued with no context
        // always runs.
        if (!due.hasContext || !due.context.isNull())
            due.work();
    }
    m_elapsedMs = target;
}
