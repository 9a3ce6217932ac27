#include "platform/null/NullScreenCapturer.h"

#include "platform/Scheduler.h"

void NullScreenCapturer::capture(
    const QRect& rect, const QWindow* on, const QList<QWindow*>& excluded, QObject* context, Completion done)
{
    requested.append(rect);
    requestedOn.append(on);
    excludedPerCapture.append(QList<QPointer<QWindow>>(excluded.cbegin(), excluded.cend()));
    m_scheduler.after(
        std::chrono::milliseconds(0), context, [result = picture, done = std::move(done)] { done(result); });
}
