#include "platform/ScreenCapturer.h"

#include "platform/Scheduler.h"

namespace {
ScreenCapturer* g_shared = nullptr;
}

ScreenCapturer& ScreenCapturer::shared()
{
    if (!g_shared) {
        static ScreenCapturer none;
        g_shared = &none;
    }
    return *g_shared;
}

void ScreenCapturer::setShared(ScreenCapturer* capturer)
{
    g_shared = capturer;
}

void ScreenCapturer::capture(const QRect&, const QWindow*, const QList<QWindow*>&, QObject* context, Completion done)
{
    Scheduler::shared().after(std::chrono::milliseconds(0), context, [done = std::move(done)] { done(std::nullopt); });
}
