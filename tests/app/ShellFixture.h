#pragma once

#include "app/AppDelegate.h"
#include "app/OverlayWindowManager.h"

#include "platform/HotkeyRegistry.h"
#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "platform/PlatformServices.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "platform/null/NullPlatform.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"

#include <gtest/gtest.h>

#include <memory>

// A launched delegate and its manager over in-memory preferences, a manual clock and a fake grab.
struct ShellFixture : ::testing::Test {
    InMemoryPreferences preferences;
    ManualScheduler scheduler;
    NullHotkeyGrabber grabber;
    const std::unique_ptr<PlatformServices> platform = NullPlatform::install();
    std::unique_ptr<AppDelegate> delegate;

    void SetUp() override
    {
        Preferences::setShared(&preferences);
        SettingsStore::registerDefaults(preferences);
        preferences.setBool(QStringLiteral("hasSeenOnboarding"), true);
        ToolBindingsStore::reloadShared(preferences);
        Scheduler::setShared(&scheduler);
        HotkeyRegistry::shared().setGrabber(&grabber);
    }
    void TearDown() override
    {
        delegate.reset();
        HotkeyRegistry::shared().setGrabber(nullptr);
        Scheduler::setShared(nullptr);
    }
    void launch()
    {
        delegate = std::make_unique<AppDelegate>(*platform);
        delegate->applicationDidFinishLaunching();
        scheduler.advance(std::chrono::milliseconds(0));
    }
    OverlayWindowManager& manager() { return *delegate->overlayWindowManager(); }
    int levelOfCanvases()
    {
        const QList<QWidget*> canvases = manager().canvasWindowList();
        return canvases.isEmpty() ? -1 : platform->windows->level(canvases.first()->windowHandle());
    }
    static HotkeyCombination combo(char32_t c, KeyModifiers m) { return {NamedKey::none, c, m}; }
};
