#include "platform/WindowSystem.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

// A window that tells how many hooks wait for its destruction.
class HookedWindow : public QWindow {
public:
    int destructionHooks() const { return receivers(SIGNAL(destroyed(QObject*))); }
};

TEST(WindowSystemTest, AWindowMayOutliveTheSystemThatKnewIt)
{
    auto window = std::make_unique<HookedWindow>();
    const int hooksBefore = window->destructionHooks();
    {
        WindowSystem system;
        system.prepare(window.get(), WindowRole::panel);
        system.setLevel(window.get(), 1001);
        EXPECT_EQ(system.level(window.get()), 1001);
        EXPECT_EQ(window->destructionHooks(), hooksBefore + 1) << "one hook per window";
    }
    // A hook left behind would run on the system that is gone.
    EXPECT_EQ(window->destructionHooks(), hooksBefore);
    window.reset();
}

TEST(WindowSystemTest, ADestroyedWindowIsForgotten)
{
    WindowSystem system;
    auto window = std::make_unique<QWindow>();
    const QWindow* address = window.get();
    system.setLevel(window.get(), 3);
    window.reset();
    EXPECT_EQ(system.level(address), 0);
}
