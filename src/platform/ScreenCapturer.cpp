#include "platform/ScreenCapturer.h"

#include "platform/Scheduler.h"

void ScreenCapturer::capture(const QRect&, const QWindow*, const QList<QWindow*>&, QObject* context, Completion done)
{
    Scheduler::shared().after(std::chrono::milliseconds(0), context, [done = std::move(done)] { done(std::nullopt); });
}
