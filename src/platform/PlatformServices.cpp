#include "platform/PlatformServices.h"

#include "platform/AccessibilityTrust.h"
#include "platform/HotkeyGrabber.h"
#include "platform/KeyMonitor.h"
#include "platform/ScreenCapturer.h"
#include "platform/TrayPresence.h"
#include "platform/WindowSystem.h"

PlatformServices::PlatformServices() = default;
PlatformServices::~PlatformServices() = default;
