#pragma once

#include <QObject>
#include <QRegion>

#include <chrono>

class Scheduler;

// Paces a canvas's repaints to its display: at most one a frame while changes come faster than
// the display refreshes, at once after a quiet frame, so the first ink of a stroke is not held
// back. Frames are whole refresh periods counted from the paint that ended the last quiet spell,
// so a late timer does not push every later frame back. It is also the one clock of the
// canvas's animations; it ticks only while asked to.
class FramePacer final : public QObject {
    Q_OBJECT
public:
    static constexpr double kFallbackRefreshRate = 60;
    // Animations (the laser's fade) tick no faster than this, whatever the display.
    static constexpr double kMaxAnimationRate = 60;

    explicit FramePacer(Scheduler& scheduler, QObject* parent = nullptr);

    Scheduler& scheduler() const { return m_scheduler; }

    // Hz; anything but a positive finite rate (a screen that does not know) means 60.
    void setRefreshRate(double hz);
    double refreshRate() const { return m_refreshRate; }
    // Whole milliseconds, rounded up, so that frames never come faster than the display's.
    std::chrono::milliseconds frameInterval() const { return m_frameInterval; }
    std::chrono::milliseconds animationInterval() const;
    // The exact refresh period, in milliseconds.
    double framePeriodMs() const { return 1000.0 / m_refreshRate; }

    // Asks for `region` to be painted; the frame's paint covers every region asked for in it.
    void requestPaint(const QRegion& region);
    // Asks for one tick of `frameTicked` at the next animation frame.
    void requestFrame();
    bool isTicking() const { return m_timerArmed; }
    // True while a paint is due from the pacer's own timer, not from a request: nothing else is
    // being handled then, so the paint can be made at once instead of in another pass of the
    // event loop.
    bool isOnTimer() const { return m_onTimer; }

signals:
    // Paint this now.
    void paintDue(const QRegion& region);
    // An animation frame. Paints asked for in it are part of this frame's.
    void frameTicked();

private:
    void arm(qint64 dueMs);
    void onTimer();
    void flush(qint64 nowMs);
    // Paints the pending area now when this frame has had no paint yet, or arms the next frame.
    void paintOrWait(qint64 nowMs);
    // Which frame `ms` falls in, counted from m_frameOrigin.
    qint64 frameOf(qint64 ms) const;

    Scheduler& m_scheduler;
    double m_refreshRate = kFallbackRefreshRate;
    std::chrono::milliseconds m_frameInterval;
    QRegion m_pending;
    bool m_painted = false;
    qint64 m_lastPaintMs = 0;
    qint64 m_frameOrigin = 0;
    qint64 m_lastTickMs = 0;
    bool m_ticked = false;
    bool m_frameWanted = false;
    bool m_timerArmed = false;
    qint64 m_timerDueMs = 0;
    quint64 m_timerGeneration = 0;
    bool m_inTick = false;
    bool m_onTimer = false;
};
