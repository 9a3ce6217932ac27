#include "platform/WindowSystem.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

TEST(WindowSystemTest, AWindowMayOutliveTheSystemThatKnewIt)
{
    auto window = std::make_unique<QWindow>();
    {
        WindowSystem system;
        system.prepare(window.get(), WindowRole::panel);
        system.setLevel(window.get(), 1001);
        EXPECT_EQ(system.level(window.get()), 1001);
    }
    // The destruction hook must not reach the system that is gone.
    window.reset();
    SUCCEED();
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
