#include "platform/PlatformServices.h"

#include "platform/AccessibilityTrust.h"
#include "platform/HotkeyGrabber.h"
#include "platform/InMemoryPreferences.h"
#include "platform/KeyMonitor.h"
#include "platform/ReviewRequester.h"
#include "platform/ScreenCapturer.h"
#include "platform/TrayPresence.h"
#include "platform/WindowSystem.h"

PlatformServices::PlatformServices()
    : preferences(std::make_unique<InMemoryPreferences>())
    , reviews(std::make_unique<ConsoleReviewRequester>())
{
}

PlatformServices::~PlatformServices() = default;
