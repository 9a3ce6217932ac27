#pragma once

#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "platform/PlatformServices.h"
#include "platform/null/NullHotkeyGrabber.h"
#include "platform/null/NullPlatform.h"
#include "platform/null/NullScreenCapturer.h"

#include <memory>

// The null platform's services on the manual clock, with the fakes a test reads kept at hand:
// the clock, the preferences in memory, the grab that other programs can take, and a capturer
// that hands out the picture it holds.
struct FakePlatform {
    std::unique_ptr<PlatformServices> services = NullPlatform::install(std::make_unique<ManualScheduler>());
    ManualScheduler& scheduler = static_cast<ManualScheduler&>(*services->scheduler);
    InMemoryPreferences& preferences = put<InMemoryPreferences>(services->preferences);
    NullScreenCapturer& capturer = put<NullScreenCapturer>(services->capturer, scheduler);
    NullHotkeyGrabber& grabber = static_cast<NullHotkeyGrabber&>(*services->grabber);

    PlatformServices& operator*() const { return *services; }
    PlatformServices* operator->() const { return services.get(); }

    // Puts a new `Fake` in the service's place and answers it.
    template <typename Fake, typename Service, typename... Args>
    static Fake& put(std::unique_ptr<Service>& slot, Args&... args)
    {
        auto fake = std::make_unique<Fake>(args...);
        Fake& kept = *fake;
        slot = std::move(fake);
        return kept;
    }
};
