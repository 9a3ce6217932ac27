#include "platform/null/NullPlatform.h"

#include "platform/null/NullHotkeyGrabber.h"

#include "platform/AccessibilityTrust.h"
#include "platform/HotkeyRegistry.h"
#include "platform/KeyMonitor.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/ScreenCapturer.h"
#include "platform/TrayPresence.h"
#include "platform/WindowSystem.h"

std::unique_ptr<PlatformServices> NullPlatform::install(std::unique_ptr<Scheduler> scheduler)
{
    auto services = std::make_unique<PlatformServices>(std::move(scheduler));
    services->grabber = std::make_unique<NullHotkeyGrabber>();
    services->keys = std::make_unique<KeyMonitor>();
    services->windows = std::make_unique<WindowSystem>();
    services->tray = std::make_unique<TrayPresence>();
    services->capturer = std::make_unique<ScreenCapturer>(*services->scheduler);
    services->trust = std::make_unique<AccessibilityTrust>();
    services->hotkeys->setGrabber(services->grabber.get());
    return services;
}
