/*
 * Builds the services that need no platform-specific setup. Grabber, portal, keys, windows, tray,
 * capturer, trust and backing stay null for a platform's install to fill.
 */
#include "platform/PlatformServices.h"

#include "platform/AccessibilityTrust.h"
#include "platform/DesktopColorScheme.h"
#include "platform/HotkeyGrabber.h"
#include "platform/HotkeyRegistry.h"
#include "platform/HotkeyTriggers.h"
#include "platform/InMemoryPreferences.h"
#include "platform/KeyMonitor.h"
#include "platform/ReviewRequester.h"
#include "platform/Scheduler.h"
#include "platform/ScreenCapturer.h"
#include "platform/TrayPresence.h"
#include "platform/WindowSystem.h"

PlatformServices::PlatformServices(std::unique_ptr<Scheduler> clock)
    : preferences(std::make_unique<InMemoryPreferences>())
    , scheduler(clock ? std::move(clock) : std::make_unique<MainLoopScheduler>())
    , triggers(std::make_unique<HotkeyTriggers>())
    , reviews(std::make_unique<ConsoleReviewRequester>())
    , colorScheme(std::make_unique<DesktopColorScheme>())
    , hotkeys(std::make_unique<HotkeyRegistry>())
{
}

// Defaulted here, where every service type is complete, so each unique_ptr can delete its object.
PlatformServices::~PlatformServices() = default;
