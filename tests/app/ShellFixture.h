/*
 * Test fixture that builds an AppDelegate over a FakePlatform's in-memory preferences, manual
 * scheduler and null hotkey grabber. SetUp registers settings defaults and marks onboarding seen;
 * tests then call launch() before manager() or levelOfCanvases(), which both dereference the
 * delegate.
 */
#pragma once

#include "app/AppDelegate.h"
#include "app/OverlayWindowManager.h"

#include "platform/HotkeyRegistry.h"
#include "platform/ManualScheduler.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "render/ActiveRenderer.h"
#include "state/SettingsStore.h"
#include "state/ToolBindingsStore.h"
#include "support/FakePlatform.h"
#include "ui/ToolbarLook.h"

#include <gtest/gtest.h>

#include <memory>

// A launched delegate and its manager over in-memory preferences, a manual clock and a fake grab.
struct ShellFixture : ::testing::Test {
    FakePlatform platform;
    InMemoryPreferences& preferences = platform.preferences;
    ManualScheduler& scheduler = platform.scheduler;
    NullHotkeyGrabber& grabber = platform.grabber;
    // Members are built in declaration order, so the preference aliases must stay above bindings,
    // which is built on them.
    ToolBindingsStore bindings{preferences};
    ActiveRenderer renderer;
    ToolbarLook toolbarLook;
    std::unique_ptr<AppDelegate> delegate;

    void SetUp() override
    {
        SettingsStore::registerDefaults(preferences);
        preferences.setBool(QStringLiteral("hasSeenOnboarding"), true);
    }
    // Destroys the delegate while the platform, bindings and renderer it was built on still exist.
    void TearDown() override { delegate.reset(); }
    void launch()
    {
        delegate = std::make_unique<AppDelegate>(*platform, bindings, renderer, toolbarLook);
        delegate->applicationDidFinishLaunching();
        // Runs work scheduled at zero delay during launch, since the manual scheduler fires only
        // on advance().
        scheduler.advance(std::chrono::milliseconds(0));
    }
    OverlayWindowManager& manager() { return *delegate->overlayWindowManager(); }
    int levelOfCanvases()
    {
        const QList<QWidget*> canvases = manager().canvasWindowList();
        // -1 when there are no canvases; otherwise the first canvas's level as the platform's
        // window system reports it.
        return canvases.isEmpty() ? -1 : platform->windows->level(canvases.first()->windowHandle());
    }
    static HotkeyCombination combo(char32_t c, KeyModifiers m) { return {NamedKey::none, c, m}; }
};
