/*
 * Runs its steps in a repeating cycle on the scheduler's clock. start replaces any run with a
 * fresh run object and schedules step 0. Each fired step applies its change, then schedules the
 * next index modulo the step count, but only while that same run is still current.
 */
#include "ui/onboarding/OnboardingLoop.h"

#include "platform/Scheduler.h"

OnboardingLoop::OnboardingLoop(Scheduler& scheduler, std::vector<Step> steps)
    : m_scheduler(scheduler)
    , m_steps(std::move(steps))
{
}

OnboardingLoop::~OnboardingLoop() = default;

void OnboardingLoop::start()
{
    stop();
    // A script that never waits would spin the main loop.
    if (m_steps.empty() || cycle().count() <= 0)
        return;
    m_run = std::make_unique<QObject>();
    schedule(0);
}

void OnboardingLoop::stop()
{
    m_run.reset();
}

std::chrono::milliseconds OnboardingLoop::cycle() const
{
    std::chrono::milliseconds total{0};
    for (const Step& step : m_steps)
        total += step.wait;
    return total;
}

void OnboardingLoop::schedule(size_t index)
{
    QObject* run = m_run.get();
    // The run object is handed to the scheduler as the wait's owner and is also captured, so the
    // callback can later tell whether stop or a restart replaced it.
    m_scheduler.after(m_steps[index].wait, run, [this, run, index] {
        if (const auto& change = m_steps[index].change)
            change();
        // The change may have stopped the loop.
        if (m_run.get() == run)
            schedule((index + 1) % m_steps.size());
    });
}
