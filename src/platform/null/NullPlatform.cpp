#include "platform/null/NullPlatform.h"

#include "platform/null/NullHotkeyGrabber.h"

#include "platform/AccessibilityTrust.h"
#include "platform/HotkeyRegistry.h"
#include "platform/KeyMonitor.h"
#include "platform/ScreenCapturer.h"
#include "platform/TrayPresence.h"
#include "platform/WindowSystem.h"

void NullPlatform::install()
{
    static NullHotkeyGrabber grabber;
    WindowSystem::setShared(nullptr);
    KeyMonitor::setShared(nullptr);
    AccessibilityTrust::setShared(nullptr);
    ScreenCapturer::setShared(nullptr);
    TrayPresence::setShared(nullptr);
    HotkeyRegistry::shared().setGrabber(&grabber);
}
