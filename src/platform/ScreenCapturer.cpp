/*
 * The base capture answers with nothing, on the scheduler's next turn rather than inside the call.
 */
#include "platform/ScreenCapturer.h"

#include "platform/Scheduler.h"

void ScreenCapturer::capture(const QRect&, const QWindow*, const QList<QWindow*>&, QObject* context, Completion done)
{
    m_scheduler.after(std::chrono::milliseconds(0), context, [done = std::move(done)] { done(std::nullopt); });
}
