#pragma once

#include "platform/Scheduler.h"

#include <QList>
#include <QPointer>

// A scheduler whose clock moves only when told: deterministic timing in tests and benchmarks.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsedMs; }

    // Moves the clock forward, running due work in time order.
    void advance(std::chrono::milliseconds by);
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        qint64 dueMs;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> work;
    };
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    quint64 m_nextOrder = 0;
    QList<Pending> m_pending;
};
