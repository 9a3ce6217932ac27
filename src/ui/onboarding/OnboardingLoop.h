#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class Scheduler;

// A timed script that repeats until stopped, on the scheduler's clock: each step waits, then
// changes its picture's state. Stopping drops the wait in progress, so nothing changes after it;
// starting again begins at the first step.
class OnboardingLoop final {
public:
    struct Step {
        std::chrono::milliseconds wait;
        std::function<void()> change;
    };

    OnboardingLoop(Scheduler& scheduler, std::vector<Step> steps);
    ~OnboardingLoop();

    void start();
    void stop();
    bool isRunning() const { return m_run != nullptr; }
    std::chrono::milliseconds cycle() const;

private:
    void schedule(size_t index);

    Scheduler& m_scheduler;
    std::vector<Step> m_steps;
    // Pending waits belong to the run: deleting it cancels them.
    std::unique_ptr<QObject> m_run;
};
