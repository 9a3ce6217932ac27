#pragma once

#include "platform/ScreenCapturer.h"

#include <QList>
#include <QPointer>

// A screen without a desktop behind it: every capture gives the picture it was handed (or
// fails when it holds none), on the scheduler's next turn, and records what it was asked.
class NullScreenCapturer final : public ScreenCapturer {
public:
    using ScreenCapturer::ScreenCapturer;

    std::optional<QImage> picture;
    bool access = true;
    int accessSettingsOpened = 0;
    QList<QRect> requested;
    QList<const QWindow*> requestedOn;
    QList<QList<QPointer<QWindow>>> excludedPerCapture;

    bool hasAccess() const override { return access; }
    void openAccessSettings() override { ++accessSettingsOpened; }
    void capture(const QRect& rect, const QWindow* on, const QList<QWindow*>& excluded, QObject* context,
        Completion done) override;
};
