#pragma once

#include "platform/InMemoryPreferences.h"
#include "platform/PlatformServices.h"
#include "platform/null/NullPlatform.h"
#include "platform/null/NullScreenCapturer.h"

#include <memory>

// The null platform's services, with the fakes a test reads kept at hand: the preferences in
// memory and a capturer that hands out the picture it holds.
struct FakePlatform {
    std::unique_ptr<PlatformServices> services = NullPlatform::install();
    InMemoryPreferences& preferences = put<InMemoryPreferences>(services->preferences);
    NullScreenCapturer& capturer = put<NullScreenCapturer>(services->capturer);

    PlatformServices& operator*() const { return *services; }
    PlatformServices* operator->() const { return services.get(); }

    // Puts a new `Fake` in the service's place and answers it.
    template <typename Fake, typename Service> static Fake& put(std::unique_ptr<Service>& slot)
    {
        auto fake = std::make_unique<Fake>();
        Fake& kept = *fake;
        slot = std::move(fake);
        return kept;
    }
};
