#pragma once

#include <QObject>

#include <memory>

// Seconds since start on Qt's animation timer, for motions that repeat forever. It ticks only
// while running, so a view that pauses it when hidden costs nothing at rest.
class AnimationClock final : public QObject {
    Q_OBJECT
public:
    explicit AnimationClock(QObject* parent = nullptr);
    ~AnimationClock() override;

    // From zero.
    void start();
    // Keeps the time reached; resume() goes on from there.
    void pause();
    void resume();
    void stop();

    bool isRunning() const;
    bool isStarted() const;
    double seconds() const;

signals:
    void ticked(double seconds);

private:
    class Driver;
    std::unique_ptr<Driver> m_driver;
};
